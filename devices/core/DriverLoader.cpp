/*
 * Finds driver modules, loads them and opens their devices. Scan runs once until the state is
 * reset: it walks the search folders and keeps the families of each whole .so that has the entry
 * and the matching API version, with the driver's file name, in one process-wide State;
 * RegisterDriver adds families without a module. OpenById reuses an open device, or else builds
 * one through a factory registered for its type or through the matching family, switches on what
 * the driver reports it can do, and adds the device to the open list. Drivers get the clock and
 * polling through HostServices, and their poll requests merge into one pending timer on the
 * user-interface thread.
 */
#include "devices/core/DriverLoader.h"

#include "devices/core/Device.h"
#include "devices/core/OpenDeviceList.h"
#include "platform/framework/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtGlobal>

#include <dlfcn.h>
#include <elf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace {

struct Family {
    std::shared_ptr<IDriverFamily> family;
    QString driver;
};

struct State {
    bool scanned = false;
    std::vector<Family> families;
    QStringList reports;
    std::map<int, DriverLoader::DeviceFactory> factories;
};

State& TheState() {
    static State state;
    return state;
}

int64_t HostNow(void*) {
    const IClock& clock = AfxClock();
    const int64_t frequency = clock.Frequency();
    const int64_t counter = clock.Counter();
    // Split to keep counter * 1e9 from overflowing.
    return counter / frequency * 1000000000 + counter % frequency * 1000000000 / frequency;
}

// The trigger types a device takes, as the record pages read them: switched on.
void OfferTriggerFeatures(CDevice& device) {
    int mask = 0;
    // A driver that does not answer with 0 (kDriverUnsupported, say) leaves the device's trigger
    // features as they were.
    if (!device.Driver() || device.Driver()->GetTriggerTypes(&mask) != 0)
        return;
    // Bit t stands for trigger type t: a mask of 22 (bits 1, 2 and 4) switches on edge, level,
    // rising and falling, but not either-edge.
    const auto takes = [mask](int type) { return (mask >> type & 1) != 0; };
    const bool edges =
        takes(kTriggerRisingEdge) || takes(kTriggerFallingEdge) || takes(kTriggerEitherEdge);
    const std::pair<int, bool> features[] = {
        {CDevice::kFeatureEdgeTrigger, edges},
        {CDevice::kFeatureLevelTrigger, takes(kTriggerRecordOnHigh) || takes(kTriggerRecordOnLow)},
        {CDevice::kFeatureRisingEdge, takes(kTriggerRisingEdge)},
        {CDevice::kFeatureFallingEdge, takes(kTriggerFallingEdge)},
        {CDevice::kFeatureEitherEdge, takes(kTriggerEitherEdge)}};
    for (const auto& [feature, on] : features) {
        if (!on)
            continue;
        device.SetFeatureSupported(feature, 1);
        device.SetFeatureAvailable(feature, 1);
        device.SetFeatureOn(feature, 1);
    }
}

// The windows offer what the driver can do: every camera has its settings dialog, a camera
// with a colour processor its colour adjustment; the trigger pages the trigger types.
// What the record control page may set: the clock source and the counters, and a frame rate
// of the user's own, when the driver tells them.
void OfferRecordClockFeatures(CDevice& device) {
    IDriverDevice* driver = device.Driver();
    if (!driver || device.GetId().m_type != kDeviceTypeCamera)
        return;
    std::vector<double> frequencies;
    int minimum = 0;
    int maximum = 0;
    double lowest = 0;
    double highest = 0;
    // All three driver queries run as the array is built. A clock source is offered only with more
    // than one frequency, and a user frame rate only when the range is not a single value.
    const std::pair<int, bool> features[] = {
        {CDevice::kFeatureClockSource,
         driver->GetClockFrequencies(&frequencies) == 0 && frequencies.size() > 1},
        {CDevice::kFeatureRecordCounters, driver->GetCounterRange(1, &minimum, &maximum) == 0},
        {CDevice::kFeatureUserFrameRate,
         driver->GetRateRange(&lowest, &highest) == 0 && lowest < highest}};
    for (const auto& [feature, on] : features) {
        if (!on)
            continue;
        device.SetFeatureSupported(feature, 1);
        device.SetFeatureAvailable(feature, 1);
        device.SetFeatureOn(feature, 1);
    }
}

void OfferDriverFeatures(CDevice& device) {
    OfferTriggerFeatures(device);
    OfferRecordClockFeatures(device);
    if (device.GetId().m_type != kDeviceTypeCamera)
        return;
    std::vector<int> offered = {CDevice::kFeatureCameraSettings};
    if (device.Driver() && device.Driver()->GetColourProcessor())
        offered.push_back(CDevice::kFeatureColourAdjustment);
    // These are marked supported and available but not switched on, unlike the trigger and
    // record-clock features.
    for (int feature : offered) {
        device.SetFeatureSupported(feature, 1);
        device.SetFeatureAvailable(feature, 1);
    }
}

void PollOpenDevices() {
    // The count is read again on each pass, and devices without a driver are skipped.
    for (int i = 0; i < OpenDevices::GetCount(); ++i) {
        if (IDriverDevice* driver = OpenDevices::GetAt(i)->Driver())
            driver->Poll();
    }
}

// One pending poll serves every request made before it is due. A poll polls every open device
// and an armed device asks again from its Poll, so a timer for each request would multiply with
// the devices on every round and flood the event loop, starving every other timer.
void SchedulePoll(int ms) {
    static QPointer<QTimer> s_timer;
    // The QPointer turns null if the timer is destroyed, so a new one is made, owned by the
    // application object.
    if (!s_timer) {
        s_timer = new QTimer(QCoreApplication::instance());
        s_timer->setSingleShot(true);
        s_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(s_timer, &QTimer::timeout, PollOpenDevices);
    }
    // The timer restarts only when none is pending or the pending one is due later. With 40 ms
    // left, a request for 10 restarts it at 10, while a request for 100 keeps the 40.
    if (!s_timer->isActive() || s_timer->remainingTime() > ms)
        s_timer->start(ms);
}

void HostRequestPoll(void*, int64_t delayNs) {
    // Timed work runs on the user-interface thread's event loop; without one the caller polls.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // The delay is truncated to whole milliseconds and clamped to 0..60000: 1,500,000 ns gives 1,
    // and 90 s gives 60000.
    const int ms = static_cast<int>(std::clamp<int64_t>(delayNs / 1000000, 0, 60000));
    // The timer lives in the application's thread, so a request from any other thread, such as the
    // save thread, is queued there.
    if (QThread::currentThread() == app->thread())
        SchedulePoll(ms);
    else
        QMetaObject::invokeMethod(
            app, [ms] { SchedulePoll(ms); }, Qt::QueuedConnection);
}

void Report(const QString& text) {
    State& state = TheState();
    // Each distinct message is logged once until ResetForTests clears the list.
    if (state.reports.contains(text))
        return;
    state.reports.append(text);
    qWarning("%s", qPrintable(text));
}

// Whether path is a whole shared object of this machine: the dynamic loader maps a truncated one
// and faults on the missing pages, so every loaded segment and the section table must lie
// inside the file.
bool IsWholeSharedObject(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    Elf64_Ehdr header;
    if (file.read(reinterpret_cast<char*>(&header), sizeof(header)) != sizeof(header))
        return false;
    // Only 64-bit x86-64 shared objects with standard-size program headers pass.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_type != ET_DYN ||
        header.e_machine != EM_X86_64 || header.e_phentsize != sizeof(Elf64_Phdr))
        return false;
    // The offset is checked before size - offset is taken, so the subtraction cannot wrap. With
    // size 4096, offset 4000 and 200 bytes, 200 exceeds 96 and the file is refused.
    const auto inside = [size](uint64_t offset, uint64_t bytes) {
        return offset <= static_cast<uint64_t>(size) &&
               bytes <= static_cast<uint64_t>(size) - offset;
    };
    if (!inside(header.e_phoff, uint64_t(header.e_phnum) * sizeof(Elf64_Phdr)) ||
        !inside(header.e_shoff, uint64_t(header.e_shnum) * header.e_shentsize))
        return false;
    if (!file.seek(static_cast<qint64>(header.e_phoff)))
        return false;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (file.read(reinterpret_cast<char*>(&segment), sizeof(segment)) != sizeof(segment))
            return false;
        if (segment.p_type == PT_LOAD && !inside(segment.p_offset, segment.p_filesz))
            return false;
    }
    return true;
}

void LoadModule(const QString& path) {
    if (!IsWholeSharedObject(path)) {
        Report(QStringLiteral("Driver %1 skipped: not a loadable module.").arg(path));
        return;
    }
    // RTLD_NOW resolves every symbol at load, so missing ones fail here and not during a call
    // later; RTLD_LOCAL keeps the module's symbols from other modules.
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        Report(QStringLiteral("Driver %1 skipped: not a loadable module.").arg(path));
        return;
    }
    auto entry = reinterpret_cast<DriverEntry>(dlsym(module, kDriverEntryName));
    if (!entry) {
        Report(QStringLiteral("Driver %1 skipped: it has no driver entry.").arg(path));
        dlclose(module);
        return;
    }
    DriverModule* loaded = nullptr;
    // The entry is trusted to fill loaded only on a version match; a mismatch or a null module
    // unloads it again.
    const int version = entry(kDriverApiVersion, DriverLoader::HostServices(), &loaded);
    if (version != kDriverApiVersion || !loaded) {
        Report(QStringLiteral("Driver %1 skipped: built for driver interface %2, not %3.")
                   .arg(path)
                   .arg(version)
                   .arg(kDriverApiVersion));
        dlclose(module);
        return;
    }
    // The module stays loaded for the rest of the run: its families and devices run its code.
    std::unique_ptr<DriverModule> owned(loaded);
    for (auto& family : owned->families) {
        if (family)
            TheState().families.push_back({family, QFileInfo(path).fileName()});
    }
}

const Family* FindFamily(int type, int subtype) {
    // The first family in the list wins, so the folder order of SearchFolders decides between two
    // families of the same type and subtype.
    for (const Family& family : TheState().families) {
        if (family.family->GetType() == type && family.family->GetSubtype() == subtype)
            return &family;
    }
    return nullptr;
}

}  // namespace

namespace DriverLoader {

QStringList SearchFolders() {
    QStringList folders;
    const QString path = qEnvironmentVariable(kDriverPathVariable);
    // Folders from the variable come first, colon-separated, with empty entries dropped; without
    // an application object they are the only ones searched.
    for (const QString& folder : path.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders.append(folder);
    if (QCoreApplication::instance()) {
        const QString programFolder = QCoreApplication::applicationDirPath();
        folders.append(programFolder + QStringLiteral("/drivers"));
        // Where an install puts them: lib/reelmark/drivers beside bin.
        folders.append(QDir::cleanPath(programFolder + QStringLiteral("/../lib/reelmark/drivers")));
    }
    return folders;
}

void Scan() {
    if (TheState().scanned)
        return;
    ScanFolders(SearchFolders());
}

void ScanFolders(const QStringList& folders) {
    // The flag is set before loading, so a direct call to ScanFolders also stops Scan from
    // searching the default folders afterwards.
    TheState().scanned = true;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        // Within a folder, modules load in name order.
        const QStringList names =
            dir.entryList({QStringLiteral("*.so")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QString& name : names)
            LoadModule(dir.filePath(name));
    }
}

void RegisterDriver(const QString& name, std::vector<std::shared_ptr<IDriverFamily>> families) {
    for (auto& family : families) {
        if (family)
            TheState().families.push_back({std::move(family), name});
    }
}

QStringList Reports() {
    return TheState().reports;
}

std::vector<DriverFamilyInfo> ListFamilies() {
    Scan();
    std::vector<DriverFamilyInfo> result;
    for (const Family& family : TheState().families) {
        result.push_back({family.family->GetType(), family.family->GetSubtype(),
                          QString::fromStdString(family.family->GetName()), family.driver});
    }
    return result;
}

std::vector<int> GetDeviceIndices(int type, int subtype) {
    Scan();
    const Family* family = FindFamily(type, subtype);
    return family ? family->family->GetDeviceIndices() : std::vector<int>();
}

void SetDeviceFactory(int type, DeviceFactory factory) {
    // This replaces any factory registered for the type before; an empty factory leaves the type
    // to the driver families.
    TheState().factories[type] = std::move(factory);
}

CDevice* OpenById(const CDeviceId& id) {
    if (CDevice* open = OpenDevices::FindOpenDeviceById(id))
        return open;
    State& state = TheState();
    const auto factory = state.factories.find(id.m_type);
    // When a factory exists, its result is final: a null device is returned without trying a
    // family.
    if (factory != state.factories.end() && factory->second) {
        CDevice* device = factory->second(id);
        if (device) {
            OfferDriverFeatures(*device);
            OpenDevices::Add(device);
        }
        return device;
    }
    CDeviceDescriptor descriptor(id);
    std::unique_ptr<IDriverDevice> driver = OpenDriverDevice(id, &descriptor);
    if (!driver)
        return nullptr;
    auto* device = new CDevice(descriptor, std::move(driver));
    OfferDriverFeatures(*device);
    OpenDevices::Add(device);
    return device;
}

std::unique_ptr<IDriverDevice> OpenDriverDevice(const CDeviceId& id,
                                                CDeviceDescriptor* descriptor) {
    Scan();
    const Family* family = FindFamily(id.m_type, id.m_subtype);
    if (!family)
        return nullptr;
    std::unique_ptr<IDriverDevice> driver = family->family->Open(id.m_index);
    if (!driver)
        return nullptr;
    if (descriptor) {
        *descriptor = CDeviceDescriptor(id);
        descriptor->m_model = QString::fromStdString(driver->GetModel());
        descriptor->m_name = QString::fromStdString(driver->GetName()).trimmed();
        // A trimmed name that is empty, or only whitespace, falls back to the family name and the
        // index counted from 1, so index 0 of a family gives "<family> 1".
        if (descriptor->m_name.isEmpty())
            descriptor->m_name = QStringLiteral("%1 %2")
                                     .arg(QString::fromStdString(family->family->GetName()))
                                     .arg(id.m_index + 1);
        descriptor->m_driver = family->driver;
    }
    return driver;
}

int Probe(const CDeviceId& id, CDeviceDescriptor* descriptor, bool keep) {
    // Probe closes only a device it opened itself, and then only without keep, so a device opened
    // elsewhere stays open.
    const bool wasOpen = OpenDevices::FindById(id) >= 0;
    CDevice* device = OpenById(id);
    if (!device)
        return 1;
    device->GetDescriptor(descriptor);
    if (!keep && !wasOpen)
        OpenDevices::CloseById(id);
    return 0;
}

const DriverHostServices* HostServices() {
    // Every module gets this same table, whose context is null.
    static const DriverHostServices services{kDriverApiVersion, HostNow, HostRequestPoll, nullptr};
    return &services;
}

void ResetForTests() {
    State& state = TheState();
    state.scanned = false;
    // Only the host's lists are cleared; loaded modules stay mapped.
    state.families.clear();
    state.reports.clear();
    state.factories.clear();
}

}  // namespace DriverLoader
