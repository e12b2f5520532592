// libsecret is loaded at run time, so a machine without it (or without a session bus) still
// runs, with passwords kept in memory; its few calls are declared here by their C ABI.
#include "platform/credentials.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <memory>
#include <sys/mman.h>
#include <string>

#include "platform/macroman.h"

namespace {
// The C ABI of the libsecret and GLib calls used (stable since libsecret 0.18).
struct GErrorRec {
    uint32_t domain;
    int code;
    char* message;
};
struct SchemaAttribute {
    const char* name;
    int type;
};
struct SecretSchemaRec {
    const char* name;
    int flags;
    SchemaAttribute attributes[32];
    int reserved;
    void* reserved1[7];
};
using StoreFn = int (*)(const SecretSchemaRec*, void*, const char*, const char*, const char*, void*, GErrorRec**);
using LookupFn = char* (*)(const SecretSchemaRec*, void*, void*, GErrorRec**);
using ClearFn = int (*)(const SecretSchemaRec*, void*, void*, GErrorRec**);
using FreeFn = void (*)(char*);
using HashNewFn = void* (*)(unsigned (*)(const void*), int (*)(const void*, const void*));
using HashInsertFn = int (*)(void*, void*, void*);
using HashUnrefFn = void (*)(void*);
using StrHashFn = unsigned (*)(const void*);
using StrEqualFn = int (*)(const void*, const void*);
using ErrorFreeFn = void (*)(GErrorRec*);

struct SecretApi {
    StoreFn store = nullptr;
    LookupFn lookup = nullptr;
    ClearFn clear = nullptr;
    FreeFn freePassword = nullptr;
    HashNewFn hashNew = nullptr;
    HashInsertFn hashInsert = nullptr;
    HashUnrefFn hashUnref = nullptr;
    StrHashFn strHash = nullptr;
    StrEqualFn strEqual = nullptr;
    ErrorFreeFn errorFree = nullptr;
};

const SecretSchemaRec kSchema = {"com.kestrelwave.Orravel.FeedAccount", 0, {{"account", 0}, {nullptr, 0}}, 0, {}};

bool gChosen = false;
int16_t gKind = kKWCredentialsMemory;
SecretApi gApi;
// A password kept for this run: its bytes (as the program holds them, length first) in a page of
// their own that core dumps leave out and that is kept from swap where the system allows.
struct SecretPage {
    uint8_t* page = nullptr;
    SecretPage() {
        void* p = ::mmap(nullptr, kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return;
        if (::madvise(p, kPage, MADV_DONTDUMP) != 0) {
            ::munmap(p, kPage);
            return;  // no page rather than one a dump would hold
        }
        ::mlock(p, kPage);
        page = static_cast<uint8_t*>(p);
    }
    ~SecretPage() {
        if (!page) return;
        ::explicit_bzero(page, kPage);
        ::munlock(page, kPage);
        ::munmap(page, kPage);
    }
    SecretPage(const SecretPage&) = delete;
    SecretPage& operator=(const SecretPage&) = delete;
    static constexpr size_t kPage = 4096;  // holds a Str255
};
std::map<std::string, std::unique_ptr<SecretPage>> gMemory;  // account -> password, this run only

template <typename F>
bool Bind(void* lib, const char* name, F* out) {
    *out = reinterpret_cast<F>(::dlsym(lib, name));
    return *out != nullptr;
}

bool LoadSecretApi() {
    void* lib = ::dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    void* glib = ::dlopen("libglib-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!glib) return false;
    return Bind(lib, "secret_password_storev_sync", &gApi.store) &&
           Bind(lib, "secret_password_lookupv_sync", &gApi.lookup) &&
           Bind(lib, "secret_password_clearv_sync", &gApi.clear) &&
           Bind(lib, "secret_password_free", &gApi.freePassword) && Bind(glib, "g_hash_table_new", &gApi.hashNew) &&
           Bind(glib, "g_hash_table_insert", &gApi.hashInsert) && Bind(glib, "g_hash_table_unref", &gApi.hashUnref) &&
           Bind(glib, "g_str_hash", &gApi.strHash) && Bind(glib, "g_str_equal", &gApi.strEqual) &&
           Bind(glib, "g_error_free", &gApi.errorFree);
}

bool HaveSessionBus() {
    const char* addr = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return addr && *addr;  // without one libsecret would try to launch a bus of its own
}

// Owns the attribute table of one call; the strings outlive it.
struct Attributes {
    void* table;
    explicit Attributes(const std::string& account) : table(gApi.hashNew(gApi.strHash, gApi.strEqual)) {
        gApi.hashInsert(table, const_cast<char*>("account"), const_cast<char*>(account.c_str()));
    }
    ~Attributes() { gApi.hashUnref(table); }
};

// A lookup of an account nobody uses tells whether the service answers at all.
bool ServiceAnswers() {
    std::string probe = "orravel-probe";
    Attributes attrs(probe);
    GErrorRec* error = nullptr;
    char* found = gApi.lookup(&kSchema, attrs.table, nullptr, &error);
    if (found) gApi.freePassword(found);
    if (error) {
        gApi.errorFree(error);
        return false;
    }
    return true;
}

std::string Text(ConstStr255Param s) { return MacRomanToUtf8(s + 1, s[0]); }

// A password's text on its way to or from the Secret Service: its buffer is sized before the
// first byte goes in, so no growth leaves a copy behind in freed memory, and is cleared whole
// as it goes.
struct SecretText {
    std::string text;
    explicit SecretText(size_t room) { text.reserve(room); }
    ~SecretText() { ::explicit_bzero(text.data(), text.capacity()); }
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;
};

void Choose() {
    if (gChosen) return;
    gChosen = true;
    gKind = kKWCredentialsMemory;
    const char* force = std::getenv("ORRAVEL_CREDENTIALS");
    if (force && std::strcmp(force, "memory") == 0) return;
    if (HaveSessionBus() && LoadSecretApi() && ServiceAnswers()) gKind = kKWCredentialsSecretService;
}
}  // namespace

int16_t KWCredentialsOpen() {
    gChosen = false;
    Choose();
    return gKind;
}

void KWCredentialsUseMemory() {
    gChosen = true;
    gKind = kKWCredentialsMemory;
    gMemory.clear();
}

Boolean KWCredentialsPersistent() {
    Choose();
    return gKind == kKWCredentialsSecretService;
}

OSErr KWSetPassword(ConstStr255Param account, ConstStr255Param password) {
    Choose();
    std::string name = Text(account);
    if (gKind == kKWCredentialsMemory) {
        auto kept = std::make_unique<SecretPage>();
        if (!kept->page) return memFullErr;
        std::memcpy(kept->page, password, size_t(password[0]) + 1);
        gMemory[name] = std::move(kept);
        return noErr;
    }
    SecretText secret(size_t(password[0]) * 3);  // a Mac Roman byte is at most 3 bytes of UTF-8
    AppendMacRomanUtf8(password + 1, password[0], &secret.text);
    Attributes attrs(name);
    GErrorRec* error = nullptr;
    std::string label = "Orravel market-data account " + name;
    int ok = gApi.store(&kSchema, attrs.table, nullptr, label.c_str(), secret.text.c_str(), nullptr, &error);
    if (error) gApi.errorFree(error);
    return ok ? OSErr(noErr) : OSErr(ioErr);
}

OSErr KWGetPassword(ConstStr255Param account, Str255 password) {
    Choose();
    password[0] = 0;
    std::string name = Text(account);
    if (gKind == kKWCredentialsMemory) {
        auto it = gMemory.find(name);
        if (it == gMemory.end()) return fnfErr;
        std::memcpy(password, it->second->page, size_t(it->second->page[0]) + 1);
        return noErr;
    }
    Attributes attrs(name);
    GErrorRec* error = nullptr;
    char* found = gApi.lookup(&kSchema, attrs.table, nullptr, &error);
    if (error) {
        gApi.errorFree(error);
        if (found) gApi.freePassword(found);
        return ioErr;
    }
    if (!found) return fnfErr;
    // Converted a character at a time: each one's text is short enough to stay inside its
    // string, never on the heap, and is cleared before the next.
    size_t n = 0;
    for (const char* at = found; *at && n < 255;) {
        const char* end = at + 1;
        while (*end && (uint8_t(*end) & 0xC0) == 0x80 && end - at < 4) ++end;
        SecretText one(0);
        one.text.assign(at, end);
        SecretText mac(0);
        mac.text = Utf8ToMacRoman(one.text);
        for (size_t i = 0; i < mac.text.size() && n < 255; ++i) password[++n] = uint8_t(mac.text[i]);
        at = end;
    }
    password[0] = uint8_t(n);
    gApi.freePassword(found);  // libsecret clears its copy as it frees it
    return noErr;
}

OSErr KWDeletePassword(ConstStr255Param account) {
    Choose();
    std::string name = Text(account);
    if (gKind == kKWCredentialsMemory) return gMemory.erase(name) ? OSErr(noErr) : OSErr(fnfErr);
    Attributes attrs(name);
    GErrorRec* error = nullptr;
    int removed = gApi.clear(&kSchema, attrs.table, nullptr, &error);
    if (error) {
        gApi.errorFree(error);
        return ioErr;
    }
    return removed ? OSErr(noErr) : OSErr(fnfErr);
}
