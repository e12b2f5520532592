// Resources registered in memory for the toolbox services, looked up before the resource
// files: the demo and the tests give their menus, cursors and sounds this way.
#include "platform/toolboxres.h"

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
    return nullptr;  // the Resource Manager's files join here once it exists
}

void KWRegisterToolboxResource(ResType type, int16_t id, const uint8_t* data, size_t size) {
    auto h = std::make_unique<HandleRec>();
    h->data.assign(data, data + size);
    Registered()[{type, id}] = std::move(h);
}

void KWForgetToolboxResources() { Registered().clear(); }
