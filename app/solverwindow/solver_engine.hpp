#pragma once
// The solver engine's headers as the solver window includes them: the engine has
// members named `slots`, which Qt defines as a keyword, so Qt's macro is set aside
// while they are read, whatever was included before.

#pragma push_macro("slots")
#undef slots
#include "solver/layout.hpp"
#include "solver/postflop_solver.hpp"
#pragma pop_macro("slots")
