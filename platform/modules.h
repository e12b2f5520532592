// Parts of the toolbox built as modules of their own and loaded on first use, so that start-up
// never maps their libraries.
#pragma once

// The address of `symbol` in the module file `name`, looked for beside the program and then in
// the build's program folder (where the tests find it); null where neither loads or holds it.
// The module stays loaded.
void* KWModuleSymbol(const char* name, const char* symbol);
