// Brindmoor: a study tool for Texas hold'em ranges and equities.
#include "app/shell/program.hpp"

int main(int argc, char** argv) {
    brindmoor::Program program(argc, argv);
    return program.exec();
}
