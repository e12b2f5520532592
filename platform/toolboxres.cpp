// Resources registered in memory for the toolbox services, looked up before the open resource
// files: tests give their menus, cursors and sounds this way without writing a fork.
#include "platform/toolboxres.h"

#include "platform/resources.h"

#include <map>
#include <memory>
#include <utility>

namespace {
std::map<std::pair<ResType, int16_t>, std::unique_ptr<HandleRec>>& Registered() {
    static std::map<std::pair<ResType, int16_t>, std::unique_ptr<HandleRec>> table;
    return table;
}
}  // namespace

Handle KWToolboxGetResource(ResType type, int16_t id) {
    auto it = Registered().find({type, id});
    if (it != Registered().end()) return it->second.get();
    return GetResource(type, id);
}

void KWRegisterToolboxResource(ResType type, int16_t id, const uint8_t* data, size_t size) {
    auto h = std::make_unique<HandleRec>();
    h->data.assign(data, data + size);
    Registered()[{type, id}] = std::move(h);
}

void KWForgetToolboxResources() { Registered().clear(); }
