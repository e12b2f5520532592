/*
 * Tries each folder's module with dlopen and dlsym until one yields the symbol.
 */
#include "platform/modules.h"

#include <QCoreApplication>
#include <dlfcn.h>
#include <string>

void* KWModuleSymbol(const char* name, const char* symbol) {
    const std::string dirs[] = {QCoreApplication::applicationDirPath().toStdString(), ORRAVEL_MODULE_DIR};
    for (const std::string& dir : dirs) {
        // An empty folder would turn the path into "/" plus name, at the file system's root.
        if (dir.empty()) continue;
        void* module = dlopen((dir + "/" + name).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) continue;
        if (void* found = dlsym(module, symbol)) return found;
        dlclose(module);
    }
    return nullptr;
}
