#pragma once
// How a view follows the model: it names the fields it reads, and its refresh runs
// once at the end of every batch of model signals in which one of them changed.

#include <functional>
#include <memory>

#include <QObject>

#include "app/model/app_model.hpp"

namespace brindmoor {

template <class... Signal>
void watchModel(AppModel& model, QObject* view, std::function<void()> refresh, Signal... fields) {
    auto dirty = std::make_shared<bool>(false);
    (QObject::connect(&model, fields, view, [dirty] { *dirty = true; }), ...);
    QObject::connect(&model, &AppModel::modelChanged, view, [dirty, refresh = std::move(refresh)] {
        if (!*dirty) return;
        *dirty = false;
        refresh();
    });
}

}  // namespace brindmoor
