/*
 * Before devices are dropped, each device whose memory holds an unsaved recording is named in a
 * Yes/No/Cancel question. Yes saves the recording through a file dialog, No marks it kept, and
 * Cancel stops at once. A failed save also stops, and the device is then marked neither saved nor
 * kept. Devices handled before the stop keep their marks. True means every such device was
 * answered and handled.
 */
#include "devices/DeviceMemoryGuard.h"

#include "devices/core/Device.h"
#include "devices/sources/DeviceDataSets.h"
#include "devices/sources/DeviceFrameSources.h"
#include "frames/DataFileSaveTarget.h"
#include "frames/FrameSource.h"
#include "frames/SaveVideoParams.h"
#include "platform/framework/IPrompter.h"

namespace {

// Saves the held recording through the dialog the user names its file in: true once saved.
bool SaveRecording(CDevice* device) {
    // Data cards copy their memory into a sensor data set and save it as a data file. Any other
    // type saves its latest frame-source recording through SaveAs.
    int type = 0;
    device->GetType(&type);
    if (type == kDeviceTypeDataCard) {
        CSharedRef<CSensorDataSet> data = DeviceDataSets::CopyMemory(device);
        if (data.IsEmpty())
            return false;
        CDeviceDescriptor descriptor;
        device->GetDescriptor(&descriptor);
        CDataFileSaveTarget target(std::move(data));
        CSaveVideoParams params;
        target.InitParams(&params);
        // The suggested name is the device name plus ".mdat"; for example, "Card1" becomes
        // "Card1.mdat". The user can change it in the prompt.
        params.m_outputPath = descriptor.m_name + QStringLiteral(".mdat");
        // The save runs only after the prompt returns S_OK, so cancelling the prompt returns
        // false.
        return target.Prompt(&params) == S_OK && target.Save(&params) == S_OK;
    }
    CFrameSourcePtr source = DeviceFrameSources::GetLatestRecording(device);
    return !source.IsEmpty() && source->SaveAs(0) == 1;
}

}  // namespace

namespace DeviceMemoryGuard {

bool MayDropRecordings(const std::vector<CDevice*>& devices) {
    for (CDevice* device : devices) {
        // Null devices and devices with nothing unsaved are skipped without a question.
        if (!device || !device->HoldsUnsavedRecording())
            continue;
        CDeviceDescriptor descriptor;
        device->GetDescriptor(&descriptor);
        const int answer = AfxMessageBox(
            QStringLiteral("The memory of %1 holds a recording that has not been saved.\n"
                           "Save it before it is lost?")
                .arg(descriptor.m_name),
            MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return false;
        // A failed or cancelled save stops the whole check, just as Cancel does, so the caller
        // keeps the devices.
        if (answer == IDYES && !SaveRecording(device))
            return false;
        if (answer == IDYES)
            device->SetRecordingSaved();
        else
            device->SetRecordingKept();
    }
    return true;
}

}  // namespace DeviceMemoryGuard
