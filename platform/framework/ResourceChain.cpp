/*
 * Keeps one process-wide chain of resource modules behind a mutex: the module list, the libraries
 * loaded for some of them, and an optional preferred module. Every look-up builds the search order
 * (the preferred module, then the others in the order they were added) and returns the first
 * match, so an earlier module shadows later ones that have the same id. LoadLibrary adds the
 * module that a library's entry point hands out and records it by path, so UnloadLibrary can take
 * it out again. Returned pointers point into the modules' own tables.
 */
#include "platform/framework/ResourceChain.h"

#include <QIcon>
#include <QLibrary>
#include <QMutex>

#include <algorithm>
#include <utility>

namespace {

// Themed icons come from the desktop's icon theme at the size of a large title-bar icon.
constexpr int kThemeIconSize = 32;

// path is the key UnloadLibrary searches by; library is created with new and deleted only by
// UnloadLibrary.
struct LoadedLibrary {
    QString path;
    QLibrary* library;
    const CResourceModule* module;
};

struct Chain {
    QMutex mutex;
    std::vector<const CResourceModule*> modules;
    std::vector<LoadedLibrary> libraries;
    const CResourceModule* preferred = nullptr;
};

// A function-local static, so the chain is built on first use.
Chain& TheChain() {
    static Chain chain;
    return chain;
}

// The modules in search order: the preferred one first.
std::vector<const CResourceModule*> SearchOrder(const Chain& chain) {
    // Example: modules A, B and C with B preferred give B, A, C. The preferred module is pushed
    // even when it is not in the list.
    std::vector<const CResourceModule*> order;
    order.reserve(chain.modules.size());
    if (chain.preferred)
        order.push_back(chain.preferred);
    for (const CResourceModule* module : chain.modules) {
        if (module != chain.preferred)
            order.push_back(module);
    }
    return order;
}

// The first entry with that id in the member table of the modules, in search order.
template <typename T>
const T* FindIn(std::vector<T> CResourceModule::*table, UINT nID) {
    // The member pointer selects which table of each module is searched; the lock is held for the
    // whole walk.
    Chain& chain = TheChain();
    QMutexLocker lock(&chain.mutex);
    for (const CResourceModule* module : SearchOrder(chain)) {
        const std::vector<T>& entries = module->*table;
        const auto it =
            std::find_if(entries.begin(), entries.end(), [nID](const T& e) { return e.id == nID; });
        // The first module in search order wins; within a module, the first entry with that id
        // wins.
        if (it != entries.end())
            return &*it;
    }
    return nullptr;
}

QImage LoadImage(std::vector<ImageResource> CResourceModule::*table, UINT nID) {
    const ImageResource* image = FindIn(table, nID);
    if (!image)
        return QImage();
    // The prefix is stripped, the rest is looked up in the icon theme and rendered at 32 pixels; a
    // name the theme lacks gives a null image.
    if (image->path.startsWith(kThemeIconPrefix)) {
        const QIcon icon = QIcon::fromTheme(image->path.mid(kThemeIconPrefix.size()));
        return icon.isNull() ? QImage() : icon.pixmap(kThemeIconSize).toImage();
    }
    // Otherwise the path is read as a file; an unreadable file gives a null image.
    return QImage(image->path);
}

}  // namespace

void CResourceChain::AddModule(const CResourceModule* module) {
    Chain& chain = TheChain();
    QMutexLocker lock(&chain.mutex);
    // A null module is ignored, and a module already present keeps its place.
    if (module &&
        std::find(chain.modules.begin(), chain.modules.end(), module) == chain.modules.end())
        chain.modules.push_back(module);
}

void CResourceChain::RemoveModule(const CResourceModule* module) {
    Chain& chain = TheChain();
    QMutexLocker lock(&chain.mutex);
    // Removing the preferred module clears the preference as well.
    std::erase(chain.modules, module);
    if (chain.preferred == module)
        chain.preferred = nullptr;
}

BOOL CResourceChain::LoadLibrary(const QString& path, QString* error) {
    auto* library = new QLibrary(path);
    // With this hint, unload() leaves the library mapped, so constant data it handed out stays
    // readable.
    library->setLoadHints(QLibrary::PreventUnloadHint);
    auto entry = reinterpret_cast<ResourceEntryPoint>(library->resolve(kResourceEntryPoint));
    const CResourceModule* module = entry ? entry() : nullptr;
    // Both a missing entry point and an entry point that returns nullptr fail.
    if (!module) {
        // A library that loaded but has no tables gets this message; a library that failed to load
        // gets the loader's message.
        if (error)
            *error = library->isLoaded() ? QStringLiteral("%1 has no resource tables").arg(path)
                                         : library->errorString();
        library->unload();
        delete library;
        return FALSE;
    }
    // AddModule takes the mutex itself, so it runs before this function takes the lock.
    AddModule(module);
    Chain& chain = TheChain();
    QMutexLocker lock(&chain.mutex);
    chain.libraries.push_back({path, library, module});
    return TRUE;
}

BOOL CResourceChain::UnloadLibrary(const QString& path) {
    LoadedLibrary loaded{};
    {
        Chain& chain = TheChain();
        QMutexLocker lock(&chain.mutex);
        const auto it = std::find_if(chain.libraries.begin(), chain.libraries.end(),
                                     [&](const LoadedLibrary& l) { return l.path == path; });
        // Only the first record with that path is removed.
        if (it == chain.libraries.end())
            return FALSE;
        loaded = *it;
        chain.libraries.erase(it);
    }
    // The record is copied out under the lock, and RemoveModule runs after the lock is released
    // because it locks again.
    RemoveModule(loaded.module);
    loaded.library->unload();
    delete loaded.library;
    return TRUE;
}

std::vector<QString> CResourceChain::ModuleNames() {
    Chain& chain = TheChain();
    QMutexLocker lock(&chain.mutex);
    std::vector<QString> names;
    // Names come in the order modules were added; the preferred module is not moved first here.
    for (const CResourceModule* module : chain.modules)
        names.push_back(module->name);
    return names;
}

const CResourceModule* CResourceChain::FindModule(const QString& name) {
    Chain& chain = TheChain();
    QMutexLocker lock(&chain.mutex);
    const auto it = std::find_if(chain.modules.begin(), chain.modules.end(),
                                 [&](const CResourceModule* m) { return m->name == name; });
    return it != chain.modules.end() ? *it : nullptr;
}

const CResourceModule* CResourceChain::SetPreferredModule(const CResourceModule* module) {
    Chain& chain = TheChain();
    QMutexLocker lock(&chain.mutex);
    // Returns the module that was preferred before.
    return std::exchange(chain.preferred, module);
}

const CResourceModule* CResourceChain::PreferredModule() {
    Chain& chain = TheChain();
    QMutexLocker lock(&chain.mutex);
    return chain.preferred;
}

const DialogTemplate* CResourceChain::FindDialog(UINT nID) {
    return FindIn(&CResourceModule::dialogs, nID);
}

const MenuTemplate* CResourceChain::FindMenu(UINT nID) {
    return FindIn(&CResourceModule::menus, nID);
}

const AcceleratorTable* CResourceChain::FindAccelerators(UINT nID) {
    return FindIn(&CResourceModule::accelerators, nID);
}

const ToolBarTemplate* CResourceChain::FindToolBar(UINT nID) {
    return FindIn(&CResourceModule::toolBars, nID);
}

BOOL CResourceChain::FindString(UINT nID, QString& text) {
    Chain& chain = TheChain();
    QMutexLocker lock(&chain.mutex);
    for (const CResourceModule* module : SearchOrder(chain)) {
        if (const auto it = module->strings.find(nID); it != module->strings.end()) {
            text = it->second;
            return TRUE;
        }
    }
    return FALSE;
}

QImage CResourceChain::LoadBitmap(UINT nID) {
    return LoadImage(&CResourceModule::bitmaps, nID);
}

QImage CResourceChain::LoadIcon(UINT nID) {
    return LoadImage(&CResourceModule::icons, nID);
}

QString CResourceChain::CommandIconName(UINT nID) {
    Chain& chain = TheChain();
    QMutexLocker lock(&chain.mutex);
    for (const CResourceModule* module : SearchOrder(chain)) {
        if (const auto it = module->commandIcons.find(nID); it != module->commandIcons.end())
            return it->second;
    }
    return QString();
}

QString CResourceChain::NamedIconName(const QString& name) {
    Chain& chain = TheChain();
    QMutexLocker lock(&chain.mutex);
    for (const CResourceModule* module : SearchOrder(chain)) {
        if (const auto it = module->namedIcons.find(name); it != module->namedIcons.end())
            return it->second;
    }
    return QString();
}

BOOL LoadString(UINT nID, QString& text) {
    return CResourceChain::FindString(nID, text);
}
