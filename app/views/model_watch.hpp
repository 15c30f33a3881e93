#pragma once
// How a view follows a model (the main window's or the solver window's): it names the
// fields it reads, and its refresh runs once at the end of every batch of model
// signals in which one of them changed.

#include <functional>
#include <memory>

#include <QObject>

#include "app/model/app_model.hpp"

namespace brindmoor {

template <class Model, class... Signal>
void watchModel(Model& model, QObject* view, std::function<void()> refresh, Signal... fields) {
    auto dirty = std::make_shared<bool>(false);
    (QObject::connect(&model, fields, view, [dirty] { *dirty = true; }), ...);
    QObject::connect(&model, &Model::modelChanged, view, [dirty, refresh = std::move(refresh)] {
        if (!*dirty) return;
        *dirty = false;
        refresh();
    });
}

}  // namespace brindmoor
