/*
 * Checks how a play group turns a device marker path into members. ParseDeviceMarker and
 * DeviceMarkerPath convert between a CDeviceId and the marker text, and AddPlaybackFromFile, given
 * a marker, asks the installed IDeviceMemory about the device. CFakeDeviceMemory answers from a
 * map keyed by the id's string form. For each device it gives a handle and name, a camera's latest
 * recording, a new copy of a card's samples, and whether a recording was saved. The fixture
 * installs that object before each test and removes it afterwards, and tests that add members
 * clear the group's modified flag before closing it.
 */
#include "groups/IDeviceMemory.h"
#include "groups/RecordingNotes.h"
#include "groups/tests/GroupFixture.h"
#include "sensordata/model/SensorDataSet.h"

#include <gtest/gtest.h>

#include <map>

// A play group opens what a device holds through a device marker: a camera's latest recording
// as a video member of source kind 1, a data card's memory as a data member of its own.

namespace {

// Devices as the program's device layer would answer for them.
class CFakeDeviceMemory : public IDeviceMemory {
public:
    // Tests fill these fields by brace lists in the order handle, name, recording, holdsSamples,
    // saved, as in {7, "Cam A", recording, false}, so reordering the fields changes what every
    // test's devices mean.
    struct Device {
        int handle = -1;
        QString name;
        CFrameSourcePtr recording;
        bool holdsSamples = false;
        // Every frame of what it holds was written to a file.
        bool saved = false;
    };

    // On a miss this returns false and leaves *handle and *name as the caller set them; on a hit
    // it copies both from the entry.
    bool FindDevice(const CDeviceId& id, int* handle, QString* name) override {
        const auto it = devices.find(id.ToString());
        if (it == devices.end())
            return false;
        *handle = it->second.handle;
        *name = it->second.name;
        return true;
    }
    // The result is empty both for an unknown id and for a known device whose entry holds no
    // recording.
    CFrameSourcePtr GetLatestRecording(const CDeviceId& id) override {
        const auto it = devices.find(id.ToString());
        return it == devices.end() ? CFrameSourcePtr() : it->second.recording;
    }
    // Only a device marked holdsSamples gives samples. Each call makes a new set and keeps it in
    // lastCopy, so a test can check that the group's data member is that exact object. The card
    // test's counts of 30 come from a set made with these arguments.
    CSharedRef<CSensorDataSet> CopyMemory(const CDeviceId& id) override {
        const auto it = devices.find(id.ToString());
        if (it == devices.end() || !it->second.holdsSamples)
            return CSharedRef<CSensorDataSet>();
        lastCopy = CSharedRef<CSensorDataSet>(new CSensorDataSet);
        lastCopy->Init(2, 30, 1, 500.0, 5);
        return lastCopy;
    }
    // Opening members saves nothing.
    void SetRecordingSaved(const CDeviceId&, const CFrameSource*) override {}
    // True only for a known device marked saved. A null recording asks about the device as a
    // whole; otherwise it must be the very source object the device holds, compared by pointer.
    bool IsRecordingSaved(const CDeviceId& id, const CFrameSource* recording) override {
        const auto it = devices.find(id.ToString());
        return it != devices.end() && it->second.saved &&
               (!recording || recording == it->second.recording.Get());
    }

    // Keyed by CDeviceId::ToString(), so tests must insert entries with the same conversion the
    // lookups use.
    std::map<QString, Device> devices;
    // Null until CopyMemory hands out a set.
    CSharedRef<CSensorDataSet> lastCopy;
};

class DeviceMemoryMemberTest : public GroupFixture {
protected:
    // Installed before any group is made, because adding a marker reads the device layer; with
    // none installed, a marker gives no member.
    void SetUp() override {
        GroupFixture::SetUp();
        CMeasurementFormDoc::SetDeviceMemory(&m_memory);
    }
    void TearDown() override {
        // m_memory is destroyed with the fixture, so the group class must not go on pointing at it
        // after the test.
        CMeasurementFormDoc::SetDeviceMemory(nullptr);
        GroupFixture::TearDown();
    }

    // Returns the i-th member frame's first pane as a playback view; at() throws past the end, and
    // the cast gives null for a pane of another class.
    CPlaybackView* MemberView(size_t i) const {
        return dynamic_cast<CPlaybackView*>(
            MemberFrames().at(i)->GetDescendantWindow(AFX_IDW_PANE_FIRST));
    }

    CFakeDeviceMemory m_memory;
};

// ParseDeviceMarker returns whether a device was named and fills the id only from the numbers
// after the marker; DeviceMarkerPath must produce text that it reads back.
TEST(DeviceMarkerTest, TheIdentityIsReadAfterTheMarker) {
    struct Case {
        const char* path;
        bool names;
        CDeviceId id;
    };
    // A lone number leaves the other two parts at -1, and numbers in a path without the marker
    // name no device.
    const Case cases[] = {
        {"__addplaybackXXXdevice#3#0#1#", true, {3, 0, 1}},
        {"addplaybackXXX#2#1#0#", true, {2, 1, 0}},
        // A '#' in a folder before the marker is no part of the identity.
        {"/runs/#7#8#9#/__addplaybackXXXdevice#3#2#4#", true, {3, 2, 4}},
        {"__addplaybackXXXdevice#3#", true, {3, -1, -1}},
        {"__addplaybackXXXdevice", false, {}},
        {"__addplaybackXXXdevice#0#0#0#", false, {0, 0, 0}},
        {"/runs/#3#0#1#.raw", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CDeviceId id;
        EXPECT_EQ(CMeasurementFormDoc::ParseDeviceMarker(QString::fromLatin1(c.path), &id),
                  c.names);
        // The id is compared only on success, since the test sets no expectation for what a failed
        // parse leaves in it.
        if (c.names) {
            EXPECT_EQ(id, c.id);
        }
    }
    // Round trip: the built marker has the fixed form shown and parses back to the same id.
    const CDeviceId camera(3, 0, 2);
    CDeviceId back;
    const QString marker = CMeasurementFormDoc::DeviceMarkerPath(camera);
    EXPECT_EQ(marker, "__addplaybackXXXdevice#3#0#2#");
    ASSERT_TRUE(CMeasurementFormDoc::ParseDeviceMarker(marker, &back));
    EXPECT_EQ(back, camera);
}

TEST_F(DeviceMemoryMemberTest, ACamerasLatestRecordingIsAVideoMemberOfKindOne) {
    CFrameSourcePtr recording(new CFrameSource);
    ASSERT_TRUE(recording->Open(WriteVideo(WorkPath("held.raw"))));
    // Handle 7 and the name are what the member's parameter, window title and frame lookup must
    // show. holdsSamples is false, so only the recording can become a member.
    m_memory.devices[CDeviceId(3, 0, 1).ToString()] = {7, "Cam A", recording, false};
    CMeasurementFormDoc* group = NewGroup();
    CView* view = nullptr;
    const QString marker = CMeasurementFormDoc::DeviceMarkerPath(CDeviceId(3, 0, 1));
    // The marker goes where a file path would; view receives the new member's pane.
    ASSERT_TRUE(group->AddPlaybackFromFile(marker, 0, 0, nullptr, &view));

    ASSERT_EQ(group->GetVideoCount(), 1);
    EXPECT_EQ(group->GetVideoFlag(0), CMeasurementFormDoc::kFromDeviceMemory);
    EXPECT_EQ(group->GetVideoPath(0), marker);
    EXPECT_TRUE(group->HasDeviceMemoryEntry());
    EXPECT_FALSE(group->HasFileEntry());
    // The member is the camera's own source, so the camera sees it in use.
    EXPECT_EQ(group->GetVideoSource(0), recording.Get());
    // The group holds its own reference to the camera's source, so the test's pointer is no longer
    // the only one.
    EXPECT_FALSE(recording.IsUnique());
    unsigned sourceId = 0;
    recording->GetSourceId(&sourceId);
    int type = 0, index = -1, id = -1, kind = -1, handle = -1;
    // GetLastAdded reports the newest member: its type, index, source id, kind and device handle,
    // here 7.
    group->GetLastAdded(&type, &index, &id, &kind, &handle);
    EXPECT_EQ(type, CMeasurementFormDoc::kTypeVideo);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(id, static_cast<int>(sourceId));
    EXPECT_EQ(kind, CPlaybackView::kDeviceRecording);
    EXPECT_EQ(handle, 7);

    ASSERT_EQ(MemberFrames().size(), 1u);
    CPlaybackView* playback = MemberView(0);
    ASSERT_NE(playback, nullptr);
    EXPECT_EQ(playback, view);
    EXPECT_EQ(playback->GetSourceKind(), CPlaybackView::kDeviceRecording);
    EXPECT_EQ(playback->GetMemberParam(), 7);
    EXPECT_EQ(MemberFrames()[0]->GetWindowText(), "Hardware Memory :  Cam A");
    EXPECT_EQ(group->FindDevicePlaybackFrame(7), MemberFrames()[0]);
    // Adding a device member marks the group modified, unlike the cases below that add nothing.
    EXPECT_TRUE(group->IsModified());

    // Only the device's latest recordings close with CloseLatestRecordingPlaybacks.
    ASSERT_TRUE(
        group->AddPlaybackFromFile(WriteVideo(WorkPath("file.raw")), 0, 0, nullptr, nullptr));
    // The file member is the second window. After the close only it remains, with source kind 0
    // rather than kDeviceRecording.
    ASSERT_EQ(MemberFrames().size(), 2u);
    group->CloseLatestRecordingPlaybacks();
    ASSERT_EQ(MemberFrames().size(), 1u);
    EXPECT_EQ(MemberView(0)->GetSourceKind(), 0);
    // Cleared so that closing the group has no unsaved change to ask about.
    group->SetModifiedFlag(FALSE);
    group->OnCloseDocument();
}

TEST_F(DeviceMemoryMemberTest, ACardsMemoryIsCopiedIntoADataMember) {
    // A card with samples and no recording: the marker yields a data member and no video member.
    m_memory.devices[CDeviceId(2, 0, 0).ToString()] = {4, "Card", CFrameSourcePtr(), true};
    CMeasurementFormDoc* group = NewGroup();
    const QString marker = CMeasurementFormDoc::DeviceMarkerPath(CDeviceId(2, 0, 0));
    ASSERT_TRUE(group->AddPlaybackFromFile(marker, 0, 0, nullptr, nullptr));

    ASSERT_EQ(group->GetDataCount(), 1);
    EXPECT_EQ(group->GetVideoCount(), 0);
    EXPECT_EQ(group->GetDataFlag(0), CMeasurementFormDoc::kFromDeviceMemory);
    EXPECT_EQ(group->GetDataPath(0), marker);
    const CMemberDataRef member = group->GetDataRef(0);
    ASSERT_FALSE(member.IsEmpty());
    // The member holds the set CopyMemory returned, not a copy of it.
    EXPECT_EQ(member.Get(), m_memory.lastCopy.Get());
    EXPECT_EQ(group->GetDataSourceId(0), m_memory.lastCopy->GetDataId());
    int type = 0, kind = -1, handle = -1;
    // Outputs the test does not want may be passed as null.
    group->GetLastAdded(&type, nullptr, nullptr, &kind, &handle);
    EXPECT_EQ(type, CMeasurementFormDoc::kTypeData);
    EXPECT_EQ(kind, CPlaybackView::kDeviceRecording);
    EXPECT_EQ(handle, 4);
    ASSERT_EQ(MemberFrames().size(), 1u);
    EXPECT_EQ(MemberFrames()[0]->GetWindowText(), "Hardware Memory :  Card");
    // Notes of the copy are sized to its scans, one scan a frame.
    ASSERT_NE(group->GetDataNotes(0), nullptr);
    EXPECT_EQ(group->GetDataNotes(0)->FrameSet().GetSize(), 30);
    EXPECT_EQ(group->GetDataNotes(0)->DataSet().GetSize(), 30);
    group->SetModifiedFlag(FALSE);
    group->OnCloseDocument();
}

// Four ways a marker gives nothing: the entry has no recording, the entry has no samples, the id
// is missing from the map so FindDevice fails, or no device layer is installed. In each case the
// add still succeeds and leaves one visible member window with no member.
TEST_F(DeviceMemoryMemberTest, ADeviceThatGivesNothingLeavesAnEmptyWindowAndNoMember) {
    m_memory.devices[CDeviceId(3, 0, 1).ToString()] = {7, "Idle cam", CFrameSourcePtr(), false};
    m_memory.devices[CDeviceId(2, 0, 0).ToString()] = {4, "Idle card", CFrameSourcePtr(), false};
    struct Case {
        const char* why;
        CDeviceId id;
        bool installed;
    };
    const Case cases[] = {
        {"camera without a recording", {3, 0, 1}, true},
        {"card without samples", {2, 0, 0}, true},
        {"device not open", {3, 0, 5}, true},
        {"no device layer", {3, 0, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Set for each case; the last case installs null, and TearDown sets null again in any
        // case.
        CMeasurementFormDoc::SetDeviceMemory(c.installed ? &m_memory : nullptr);
        CMeasurementFormDoc* group = NewGroup();
        ASSERT_TRUE(group->AddPlaybackFromFile(CMeasurementFormDoc::DeviceMarkerPath(c.id), 0, 0,
                                               nullptr, nullptr));
        EXPECT_EQ(group->GetVideoCount() + group->GetDataCount(), 0);
        EXPECT_FALSE(group->HasDeviceMemoryEntry());
        EXPECT_FALSE(group->IsModified());
        int type = -1;
        // type starts at -1, so kTypeNone shows the call wrote that no member was added, rather
        // than leaving the output untouched.
        group->GetLastAdded(&type, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(type, CMeasurementFormDoc::kTypeNone);
        ASSERT_EQ(MemberFrames().size(), 1u);
        EXPECT_TRUE(MemberFrames()[0]->IsWindowVisible());
        // Each case closes its group, so MemberFrames is empty before the next case builds one.
        group->OnCloseDocument();
        EXPECT_TRUE(MemberFrames().empty());
    }
}

// Closing a group that shows what devices hold asks whether to save it from their memory only
// while one of them holds a recording no save has written whole.
TEST_F(DeviceMemoryMemberTest, TheDeviceMemoryQuestionIsAskedOnlyAboutWhatIsNotSaved) {
    // Whether the question is asked depends on IsRecordingSaved for each device member. The cases
    // show it is asked while either device is unsaved.
    const CDeviceId cameraId(3, 0, 1);
    const CDeviceId cardId(2, 0, 0);
    CFrameSourcePtr recording(new CFrameSource);
    ASSERT_TRUE(recording->Open(WriteVideo(WorkPath("held.raw"))));
    struct Case {
        const char* what;
        bool cameraSaved;
        bool cardSaved;
        bool asked;
    };
    const Case cases[] = {
        {"neither saved", false, false, true},
        {"the card saved", false, true, true},
        {"the camera saved", true, false, true},
        {"both saved", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigning to the same keys replaces the entries in each case. The camera keeps the same
        // recording object, so the pointer check in IsRecordingSaved matches the member.
        m_memory.devices[cameraId.ToString()] = {7, "Cam A", recording, false, c.cameraSaved};
        m_memory.devices[cardId.ToString()] = {4, "Card", CFrameSourcePtr(), true, c.cardSaved};
        CMeasurementFormDoc* group = NewGroup();
        ASSERT_TRUE(group->AddPlaybackFromFile(CMeasurementFormDoc::DeviceMarkerPath(cameraId), 0,
                                               0, nullptr, nullptr));
        ASSERT_TRUE(group->AddPlaybackFromFile(CMeasurementFormDoc::DeviceMarkerPath(cardId), 0, 0,
                                               nullptr, nullptr));
        ASSERT_TRUE(group->IsModified());
        // Counted before SaveModified, so the check below sees exactly the prompts it added: one
        // when asked, and none when both devices are saved even though the group is modified.
        const size_t prompts = Prompter().Prompts().size();
        if (c.asked)
            Prompter().ExpectMessageBox(
                "This play project contains one (or more) playback from device memory. "
                "Save the playback(s) from memory?",
                IDNO);
        // Answering No still lets the close go on, so SaveModified returns true in every case.
        EXPECT_TRUE(group->SaveModified());
        EXPECT_EQ(Prompter().Prompts().size(), prompts + (c.asked ? 1 : 0));
        group->SetModifiedFlag(FALSE);
        group->OnCloseDocument();
    }
}

}  // namespace
