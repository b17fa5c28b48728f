/*
 * Keeps a play group: the videos and data sets shown together in member windows inside one
 * container. Each member lives in parallel, index-aligned arrays: its source or data set, origin
 * flag, path and notes, plus analysis objects for videos. AddPlaybackFromFile decides by device
 * marker or extension whether a path is a video, a data file or another group file; ParentFrame
 * builds the member's document and frame in the container, and the Add*Entry and Load*Notes steps
 * fill the arrays. The group file is a plain list of member paths, written by WritePlayGroupFile
 * and read by ReadPlayGroupFile into m_pendingList, which OpenPendingFiles then opens one by one.
 * Closing, saving and re-saving from device memory walk the container's child windows to find this
 * group's playbacks, asking about their work before the group's own questions.
 */
#include "groups/MeasurementFormDoc.h"

#include "frames/DataFileSaveTarget.h"
#include "frames/DlgSaveData.h"
#include "frames/FileInUse.h"
#include "frames/FileNames.h"
#include "frames/FrameSource.h"
#include "frames/IDataPlayView.h"
#include "frames/MeasFrameAdapter.h"
#include "frames/SaveControllerBase.h"
#include "frames/SaveVideoParams.h"
#include "groups/FrameParentingView.h"
#include "groups/GeneralDoc.h"
#include "groups/GroupSettings.h"
#include "groups/IDeviceMemory.h"
#include "groups/IPlayGroupView.h"
#include "groups/MeasurementFormFrame.h"
#include "groups/MeasurementView.h"
#include "groups/NotesFile.h"
#include "groups/PlayGroupAdapter.h"
#include "groups/RecordingNotes.h"
#include "groups/SyncResavePass.h"
#include "groups/SyncSaveListDlg.h"
#include "platform/com/ISettingsStore.h"
#include "platform/com/Variant.h"
#include "platform/framework/AbsolutePath.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/IPrompter.h"
#include "platform/framework/MessageBoxCount.h"
#include "platform/framework/MessageMap.h"
#include "platform/framework/ResourceChain.h"
#include "platform/framework/RunningOperation.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"
#include "platform/wintypes/Assert.h"
#include "shell/VidraApp.h"
#include "shell/VidraFrameWnd.h"
#include "shell/ViewChildedFrame.h"
#include "views/AnnotateDoc.h"
#include "views/PlaybackView.h"
#include "views/StreamWnd.h"
#include "views/VidFrame.h"
#include "views/VidView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QWidget>

#include <algorithm>
#include <utility>

// Lets the document template create the group by class at run time; the empty message map leaves
// every command to CDocument.
IMPLEMENT_DYNCREATE(CMeasurementFormDoc, CDocument)

BEGIN_MESSAGE_MAP(CMeasurementFormDoc, CDocument)
END_MESSAGE_MAP()

namespace {

// Group files are written as UTF-8; one written on Windows may hold its paths in Windows-1252,
// which is how it is read when the bytes are not valid UTF-8 (its members would be lost).
QString DecodeGroupText(const QByteArray& bytes) {
    // One call decodes the whole file, and the stateless flag keeps no state for a later call, so
    // a sequence cut short at the end also counts as an error and sends the text to the fallback
    // below.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // 0x80..0x9F of Windows-1252; the five unassigned bytes keep their Latin-1 code.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Every byte becomes exactly one character, hence the exact reservation: bytes below 0x80 and
    // from 0xA0 up keep their own value as the code point, and the 32 bytes from 0x80 take the
    // entry of kHigh at b - 0x80; e.g. byte 0x41 gives U+0041 and byte 0x85 takes kHigh[5].
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // The cast matters where char is signed: byte 0xE9 would otherwise be -23 and fail the
        // range test, and char16_t{b} would not get its value 0xE9.
        const auto b = static_cast<unsigned char>(c);
        out.append(QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t{b}));
    }
    return out;
}

// Keys by which TemplateByKey finds the application's templates: the video and data-filter
// templates supply the extensions that decide what a path is, the data and notes templates make
// member windows, and the group template gives the group-file extension and new stand-alone
// groups.
constexpr const char* kVideoTemplate = "DT:Vid";
constexpr const char* kDataFilterTemplate = "DT:QNSensPlayVCF";
constexpr const char* kDataTemplate = "DT:PmoPlayVCF";
constexpr const char* kNotesTemplate = "DT:NotesBasicVCF";
constexpr const char* kGroupTemplate = "DT:Meas2";

// How a new member frame is sized inside the container.
enum SizeRule { kSizeVideo, kSizeData, kSizeKept };
// The member frames' title-bar icons.
constexpr UINT kVideoMemberIcon = 138;
constexpr UINT kDataMemberIcon = 151;
constexpr UINT kNotesMemberIcon = 153;

// Function-local statics exist as soon as they are first used, whatever order static objects are
// built in. Both factories stay empty until SetDataSetFactory or SetAnalysisFactory install one:
// without a data-set factory no data file can become a member, and without an analysis factory
// each video gets a null analysis slot.
CMeasurementFormDoc::DataSetFactory& DataSetFactoryRef() {
    static CMeasurementFormDoc::DataSetFactory s_factory;
    return s_factory;
}

CMeasurementFormDoc::AnalysisFactory& AnalysisFactoryRef() {
    static CMeasurementFormDoc::AnalysisFactory s_factory;
    return s_factory;
}

// Groups made by OnNewDocument so far; never lowered, so titles are not reused.
int s_newGroupCount = 0;

// A linear walk over the application's templates, comparing each one's key; null without an
// application or when no template has the key, which ParentFrame treats as failure and FilterOf as
// an empty filter.
CDocTemplate* TemplateByKey(const QString& key) {
    CVidraApp* app = AfxGetVidraApp();
    if (!app)
        return nullptr;
    for (POSITION pos = app->GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* docTemplate = app->GetNextDocTemplate(pos);
        if (app->KeyOfTemplate(docTemplate) == key)
            return docTemplate;
    }
    return nullptr;
}

// The template's filter-extension string, which FilterContainsExtension splits on ';'; empty for a
// null template, so no extension matches it.
QString FilterOf(const CDocTemplate* docTemplate) {
    QString filter;
    if (docTemplate)
        docTemplate->GetDocString(filter, CDocTemplate::filterExt);
    return filter;
}

// The document's first view or null; doc itself must not be null. For the group this is the view
// that GetGroupView, GetContainer and UpdateMembersAndArrange start from.
CView* FirstViewOf(const CDocument* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    return pos ? doc->GetNextView(pos) : nullptr;
}

// The child windows of parent by handle, top first: closing one may destroy others, so each is
// looked up again before use.
std::vector<HWND> ChildWindows(CWnd* parent) {
    std::vector<HWND> children;
    if (!parent)
        return children;
    // Only direct children are visited, in z-order from the top; the windows inside a member frame
    // are not listed.
    for (CWnd* child = parent->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        children.push_back(child->GetSafeHwnd());
    return children;
}

// What a save of a group's member uses: the group and the documents of the windows that show
// the member.
std::vector<CDocument*> DocumentsUsedBy(CMeasurementFormDoc* group, int type, int id) {
    // The group comes first; then, for each child frame whose playback belongs to this group and
    // shows this type and id, that playback's document, so the running operation of a save covers
    // the group and every document that shows the member.
    std::vector<CDocument*> documents{group};
    for (HWND handle : ChildWindows(group->GetContainer())) {
        CPlaybackView* playback = CMeasurementFormDoc::PlaybackOfFrame(CWnd::FromHandle(handle));
        if (playback && playback->GetGroupDocument() == group &&
            playback->GetSourceType() == type && CMeasurementView::SourceIdOf(playback) == id)
            documents.push_back(playback->GetDocument());
    }
    return documents;
}

// The name of a file up to and including the first occurrence of c; "" without one.
QString UpToAndIncluding(const QString& name, QChar c) {
    // E.g. the name run{A}_01.avi gives run{ for '{' and run{A} for '}'. A name that begins with c
    // gives a single character, which CollectSimilarlyNamedFiles treats like no tag at all.
    const qsizetype at = name.indexOf(c);
    return at < 0 ? QString() : name.left(at + 1);
}

// Null until SetDeviceMemory installs the device layer. Each user checks for null: no member is
// then added from a device, and every device-memory entry counts as unsaved.
IDeviceMemory*& DeviceMemoryRef() {
    static IDeviceMemory* s_memory = nullptr;
    return s_memory;
}

// A group-file line joined to the folder of the group file. Lines written on Windows use
// '\'; a line with a drive letter or a leading separator is a whole path.
QString ResolveGroupLine(const QString& groupFolder, QString line) {
    // E.g. folder /data/g and line sub\clip.avi give /data/g/sub/clip.avi; C:\clips\a.avi counts
    // as whole because of the ':' at index 1, and /x/a.avi because of its leading '/'. An empty
    // line yields an empty result, which the reader skips.
    line.replace('\\', '/');
    if (line.isEmpty())
        return {};
    const bool whole = line.startsWith('/') || (line.size() >= 2 && line[1] == ':');
    return whole ? ResolveRelativePath(line) : ResolveRelativePath(groupFolder + '/' + line);
}

// Group files being read right now: a group that lists itself, directly or through another
// group file, would otherwise be opened without end.
QSet<QString>& GroupFilesBeingOpened() {
    // Canonical paths, so one file reached through two spellings or a link counts once.
    // OpenGroupFile inserts a path just before opening its members and removes it just after.
    static QSet<QString> s_paths;
    return s_paths;
}

}  // namespace

// Replaces any factory installed before; each group uses whatever is installed at the moment it
// adds a member.
void CMeasurementFormDoc::SetDataSetFactory(DataSetFactory factory) {
    DataSetFactoryRef() = std::move(factory);
}

void CMeasurementFormDoc::SetAnalysisFactory(AnalysisFactory factory) {
    AnalysisFactoryRef() = std::move(factory);
}

// The pointer is stored, never deleted here: the object must stay alive while any group may still
// call it.
void CMeasurementFormDoc::SetDeviceMemory(IDeviceMemory* memory) {
    DeviceMemoryRef() = memory;
}

// A marker anywhere in the path counts. OnOpenDocument, LoadPlayGroup and AddPlaybackFromFile test
// this before any extension, so a marker path is never opened as a file.
bool CMeasurementFormDoc::IsDeviceMarker(const QString& path) {
    return path.contains(QLatin1String(kDeviceMarker));
}

// true only when the text after the marker parses to an identity other than none; id receives the
// parsed value even when it is none.
bool CMeasurementFormDoc::ParseDeviceMarker(const QString& path, CDeviceId* id) {
    const qsizetype marker = path.indexOf(QLatin1String(kDeviceMarker));
    if (marker < 0)
        return false;
    // The identity follows the marker; a '#' in the folders before it is no part of it.
    CDeviceId parsed;
    parsed.FromString(path.mid(marker + qsizetype(qstrlen(kDeviceMarker))));
    if (id)
        *id = parsed;
    return !parsed.IsNone();
}

// A pseudo path that names no file: it holds the marker, so the open and add paths above send it
// to AddDeviceMemory, where ParseDeviceMarker reads the identity back from the text after the
// marker.
QString CMeasurementFormDoc::DeviceMarkerPath(const CDeviceId& id) {
    return QStringLiteral("__") + QLatin1String(kDeviceMarker) + QStringLiteral("device") +
           id.ToString();
}

// The save callback and both adapters receive this document when it is built and are owned through
// unique_ptr, so they live exactly as long as the group.
CMeasurementFormDoc::CMeasurementFormDoc()
    : m_saveCallback(std::make_unique<CSaveDocCallback>(this)),
      m_frameAdapter(std::make_unique<CMeasFrameAdapter>(this)),
      m_groupAdapter(std::make_unique<CPlayGroupAdapter>(this)) {}

// The group adapter loses its link while the document is still whole; the member objects, the
// adapters among them, are destroyed only after this body.
CMeasurementFormDoc::~CMeasurementFormDoc() {
    m_groupAdapter->DetachDocument();
}

QString CMeasurementFormDoc::TemplateFilterExtension(const QString& key) {
    return FilterOf(TemplateByKey(key));
}

// The extension is compared with a leading dot, trimmed and lowered: e.g. filter .avi; .RAW and
// extension raw give wanted .raw, which matches the second entry. An empty extension never
// matches, whatever the filter holds.
bool CMeasurementFormDoc::FilterContainsExtension(const QString& filter, const QString& extension) {
    if (extension.isEmpty())
        return false;
    const QString wanted = '.' + extension.toLower();
    const QStringList entries = filter.split(';', Qt::SkipEmptyParts);
    return std::any_of(entries.begin(), entries.end(),
                       [&](const QString& entry) { return entry.trimmed().toLower() == wanted; });
}

// The first group made in the run is titled Play Group, later ones Play Group 2, Play Group 3 and
// so on; closed groups still count, so a title is never handed out twice.
BOOL CMeasurementFormDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return FALSE;
    ++s_newGroupCount;
    const QString name = QStringLiteral("Play Group");
    SetTitle(s_newGroupCount == 1 ? name : QStringLiteral("%1 %2").arg(name).arg(s_newGroupCount));
    return TRUE;
}

// Nothing is read here: the path waits in m_pendingGroupPath for LoadPlayGroup, so a missing file
// does not fail the open at this stage. A device-marker path names no file, so the group is set up
// as a new, titled document instead.
BOOL CMeasurementFormDoc::OnOpenDocument(const QString& pathName) {
    m_pendingGroupPath = pathName;
    if (pathName.contains(QLatin1String(kDeviceMarker)))
        return OnNewDocument();
    return TRUE;
}

// Saves the active video, not the group file: the path argument is unused and the source's SaveAs
// decides where. FALSE without a group view or when the active id matches no open source. The
// running operation lasts the whole call, so a group close meanwhile leaves the playbacks open
// (OnCloseDocument).
BOOL CMeasurementFormDoc::OnSaveDocument(const QString&) {
    IPlayGroupView* view = GetGroupView();
    if (!view)
        return FALSE;
    const int id = view->GetActiveVideoSourceId();
    CFrameSource* source = GetVideoSourceById(id, nullptr);
    if (!source)
        return FALSE;
    const CRunningOperation running(DocumentsUsedBy(this, kTypeVideo, id),
                                    CSaveControllerBase::CancellerOf(source));
    // The saved copy joins the group, as a re-saved recording does.
    return source->SaveAs(0, GetOwnSaveCallback()) ? TRUE : FALSE;
}

void CMeasurementFormDoc::OnCloseDocument() {
    // While an operation uses the group its playbacks stay: the close comes again after it.
    if (!CRunningOperation::IsRunning(this))
        CloseAllPlaybacks();
    CDocument::OnCloseDocument();
}

BOOL CMeasurementFormDoc::CanCloseFrame(CFrameWnd* pFrame) {
    // The playbacks' own questions come first, so that a Cancel in one of them keeps the group
    // and every playback.
    if (!SavePlaybacksWorkModified(OwnPlaybackFrames()) || !CDocument::CanCloseFrame(pFrame))
        return FALSE;
    // Every question was answered without Cancel: the playbacks close now, before the group's
    // frame goes.
    CloseAllPlaybacks();
    return TRUE;
}

BOOL CMeasurementFormDoc::SaveModified() {
    // The members' tracking work is no part of the group's file: each video asks about its own.
    for (int i = 0; i < GetVideoAnalysisCount(); ++i)
        if (IVideoAnalysis* analysis = GetVideoAnalysis(i);
            analysis && !analysis->PromptSaveModified())
            return FALSE;
    // Notes changed since they were written are changes of the group: its save writes them.
    bool notesChanged = false;
    // The two loops only find out whether any member's notes changed; once one has, || skips the
    // remaining lookups.
    for (int i = 0; i < GetVideoCount(); ++i)
        notesChanged = notesChanged || (GetVideoNotes(i) && GetVideoNotes(i)->IsModified());
    for (int i = 0; i < GetDataCount(); ++i)
        notesChanged = notesChanged || (GetDataNotes(i) && GetDataNotes(i)->IsModified());
    // Nothing changed anywhere: no question is asked, not even about device memory.
    if (!IsModified() && !notesChanged)
        return TRUE;
    // The device-memory question comes before the group's own; a group without any member from a
    // file has no list worth writing, so after that question the close goes on unasked.
    OfferDeviceMemoryResave();
    if (!HasFileEntry())
        return TRUE;
    const QString prompt = QStringLiteral("Save changes to %1?").arg(GetTitle());
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDCANCEL:
            return FALSE;
        case IDYES:
            // The device memory was offered just now: it is not asked for a second time.
            return SaveGroupFileAs(GetPathName());
        default:
            // No: the notes the group save would have written are given up with it, so the
            // members' closes that follow do not ask about them again.
            for (int i = 0; i < GetVideoCount(); ++i)
                if (CRecordingNotes* notes = GetVideoNotes(i))
                    notes->SetModified(false);
            for (int i = 0; i < GetDataCount(); ++i)
                if (CRecordingNotes* notes = GetDataNotes(i))
                    notes->SetModified(false);
            SetModifiedFlag(FALSE);
            return TRUE;
    }
}

void CMeasurementFormDoc::OfferDeviceMemoryResave() {
    // What was saved whole already is on disk: the question is only about what is not.
    if (!HasUnsavedDeviceMemoryEntry())
        return;
    const int answer = AfxMessageBox(
        QStringLiteral("This play project contains one (or more) playback from device memory. "
                       "Save the playback(s) from memory?"),
        MB_YESNO | MB_ICONQUESTION);
    // Any answer but No starts the list dialog for device-memory playbacks, with openInNewGroup 0
    // and addToGroup 1; the caller continues whatever that dialog returns.
    if (answer != IDNO)
        ResaveGroup(0, kFromDeviceMemory, 0, 1, 1, 0, 0, QString());
}

// Each explicit save offers the device-memory re-save first and then writes the group file; the
// second parameter is unused.
BOOL CMeasurementFormDoc::DoSave(const QString& pathName, BOOL) {
    OfferDeviceMemoryResave();
    return SaveGroupFileAs(pathName);
}

// A path that is not a group file (empty, or a member's path) is replaced by the user's choice in
// the save dialog; FALSE on Cancel or a failed write. only, when given, limits the lines to those
// member paths. Member notes are written only after the group file was.
BOOL CMeasurementFormDoc::SaveGroupFileAs(const QString& pathName, const QStringList* only) {
    QString path = IsPlayGroupPath(pathName) ? pathName : QString();
    if (path.isEmpty() && !PromptPlayGroupFileName(GetPathName(), &path))
        return FALSE;
    // The dialog's own type makes the name a group file; one typed with another extension
    // still must not land on a recording.
    if (!IsPlayGroupPath(path))
        path += GroupFilterExtension();
    // E.g. a typed name session.txt becomes session.txt followed by the group extension, so a save
    // never lands on a file of another type.
    if (!WritePlayGroupFile(path, only))
        return FALSE;
    WriteMemberNotes();
    return TRUE;
}

// Only a group-file path becomes the group's path; any other, such as a single media file opened
// as a group, is ignored, so GetPathName holds a group file or nothing and a later save asks for a
// name.
void CMeasurementFormDoc::SetPathName(const QString& pathName, BOOL bAddToMRU) {
    if (IsPlayGroupPath(pathName))
        CDocument::SetPathName(pathName, bAddToMRU);
}

// The group template's extensions, or .playgrp when no template supplies any; the comparison
// lowers both sides, so a path ending in .PLAYGRP counts too.
bool CMeasurementFormDoc::IsPlayGroupPath(const QString& path) {
    QString extension = TemplateFilterExtension(kGroupTemplate);
    if (extension.isEmpty())
        extension = QStringLiteral(".playgrp");
    return FilterContainsExtension(extension, GetFileExtension(path));
}

// Goes through DoSave, so the device-memory question comes first; an untitled group has an empty
// path and SaveGroupFileAs then asks for a name.
BOOL CMeasurementFormDoc::DoFileSave() {
    return DoSave(GetPathName(), FALSE);
}

// The extensions of the template this group was made from, else those of the group template looked
// up by key; empty when neither exists.
QString CMeasurementFormDoc::GroupFilterExtension() const {
    const QString own = FilterOf(GetDocTemplate());
    return own.isEmpty() ? TemplateFilterExtension(kGroupTemplate) : own;
}

// An empty member window of the video template, shown at once, for a caller that fills it itself;
// no array entry is added, and null when no window could be made.
CFrameWnd* CMeasurementFormDoc::ParentNewVideoFrame() {
    CDocument* doc = nullptr;
    CView* view = nullptr;
    return ParentVideoFrame(QString(), &doc, &view, TRUE) ? view->GetParentFrame() : nullptr;
}

// As ParentNewVideoFrame, for the data template; the frame comes straight from ParentDataFrame.
CFrameWnd* CMeasurementFormDoc::ParentNewDataFrame() {
    CDocument* doc = nullptr;
    CView* view = nullptr;
    CFrameWnd* frame = nullptr;
    return ParentDataFrame(QString(), &doc, &view, &frame, TRUE) ? frame : nullptr;
}

// Passes through to the group view; false without one, leaving fn and context as they were.
bool CMeasurementFormDoc::GetMemberFrameChangedCallback(FrameChangedFn* fn, void** context) {
    IPlayGroupView* view = GetGroupView();
    return view && view->GetMemberFrameChangedCallback(fn, context);
}

// Null when the first view is no play-group view, e.g. a group shown without its own view.
IPlayGroupView* CMeasurementFormDoc::GetGroupView() const {
    return dynamic_cast<IPlayGroupView*>(FirstViewOf(this));
}

// The window member frames are parented to: the group view's parenting view; else the view holding
// the group's childed frame, or the frame's parent window; last the group's first view itself.
// Null only for a group without views.
CWnd* CMeasurementFormDoc::GetContainer() const {
    CView* view = FirstViewOf(this);
    if (!view)
        return nullptr;
    if (auto* groupView = dynamic_cast<IPlayGroupView*>(view))
        return groupView->GetOwnerParentingView();
    // Without its own group view the group's frame still sits in the window that holds it.
    if (CFrameWnd* frame = view->GetParentFrame()) {
        if (auto* childed = dynamic_cast<CViewChildedFrame*>(frame))
            return childed->GetParentView();
        if (CWnd* parent = frame->GetParent())
            return parent;
    }
    return view;
}

// The last-added record is cleared first, so a caller reading it after a failure sees no member.
// An extension in both the video and the data filter is added twice, once as each, and a failure
// of either returns FALSE at once. An extension in no filter adds nothing yet returns TRUE.
BOOL CMeasurementFormDoc::AddPlaybackFromFile(const QString& path, int viewFlag, int takePathName,
                                              CDocument** outDoc, CView** outView) {
    SetLastAdded(kTypeNone, -1, -1, -1, -1);
    m_lastPlaybackPath = path;
    const BOOL fullTitles =
        GroupIntegerSetting(QStringLiteral("View:ViewFullPathPlayTitles"), 0) != 0;

    // A device marker goes straight to AddDeviceMemory, which reports nothing back: the result is
    // TRUE whether or not the device held a recording.
    if (IsDeviceMarker(path)) {
        AddDeviceMemory(path, viewFlag, outDoc, outView);
        UpdateMembersAndArrange();
        return TRUE;
    }

    const QString extension = GetFileExtension(path).toLower();
    if (FilterContainsExtension(TemplateFilterExtension(kVideoTemplate), extension)) {
        if (!AddVideoFile(path, fullTitles, viewFlag, takePathName, outDoc, outView))
            return FALSE;
    }
    if (FilterContainsExtension(TemplateFilterExtension(kDataFilterTemplate), extension)) {
        if (!AddDataFile(path, fullTitles, viewFlag, takePathName, outDoc, outView))
            return FALSE;
    }
    // A group file opens in place, its members joining this group with modified flag 1 after each,
    // and then the group itself is marked changed.
    if (FilterContainsExtension(GroupFilterExtension(), extension) && OpenGroupFile(path, 1))
        SetModifiedFlag(TRUE);
    ShowPlaybackTab();
    UpdateMembersAndArrange();
    return TRUE;
}

// Only when the group's first view sits in a measurement-form frame that has a control panel;
// otherwise nothing happens.
void CMeasurementFormDoc::ShowPlaybackTab() const {
    CView* view = FirstViewOf(this);
    auto* frame = view ? dynamic_cast<CMeasurementFormFrame*>(view->GetParentFrame()) : nullptr;
    if (CControlPanelBar* bar = frame ? frame->GetPagesControlPanel() : nullptr)
        bar->SelectTabByName(QStringLiteral("Playback"));
}

// avi and raw files are titled by their name. Other files, e.g. a numbered image such as
// shot0012.tif, whose sequence base name is shorter than its file title, get base*.tif; an
// unnumbered image keeps base.ext. Without full titles only the name part is kept.
QString CMeasurementFormDoc::VideoMemberTitle(const QString& path, bool fullTitles) {
    const QString extension = GetFileExtension(path);
    const QString lower = extension.toLower();
    QString title = path;
    if (lower != QLatin1String("avi") && lower != QLatin1String("raw")) {
        // A numbered image stands for its whole sequence.
        const QString base = GetSequenceBaseName(path, true);
        title = base.size() < GetFileTitle(path, true).size() ? base + "*." + extension
                                                              : base + '.' + extension;
    }
    return fullTitles ? title : GetFileNameFromPath(title);
}

// The window is made hidden and titled before the file is opened; only on success are the arrays,
// analysis objects and notes filled, in that order, so index GetVideoCount() - 1 names the new
// member in all of them. outDoc and outView are set early and put back to null on failure.
BOOL CMeasurementFormDoc::AddVideoFile(const QString& path, BOOL fullTitles, int viewFlag,
                                       int takePathName, CDocument** outDoc, CView** outView) {
    CDocument* doc = nullptr;
    CView* view = nullptr;
    if (!ParentVideoFrame(QString(), &doc, &view, FALSE))
        return FALSE;
    if (outDoc)
        *outDoc = doc;
    if (outView)
        *outView = view;
    CFrameWnd* frame = view->GetParentFrame();

    const QString title = VideoMemberTitle(path, fullTitles);
    if (takePathName == 1)
        doc->SetPathName(path, TRUE);
    doc->SetTitle(title);
    frame->SetWindowText(title);

    CFrameSourcePtr source(new CFrameSource);
    // The count of message boxes before the open tells afterwards whether the reader showed its
    // own; the generic error appears only when it did not.
    const int told = AfxMessageBoxCount();
    if (!source->Open(path)) {
        // The box pumps messages: a file handed over meanwhile may close the group's playbacks,
        // this window among them.
        const std::weak_ptr<bool> alive = frame->GetLifeToken();
        // A reader that said why the file cannot be read has said all there is.
        if (AfxMessageBoxCount() == told)
            AfxMessageBox(QStringLiteral("Error loading video from file."), MB_ICONEXCLAMATION);
        if (!alive.expired())
            frame->SendMessage(WM_CLOSE);
        // The member never existed: its window goes even when the container would keep it.
        if (!alive.expired())
            frame->DestroyWindow();
        if (outDoc)
            *outDoc = nullptr;
        if (outView)
            *outView = nullptr;
        return FALSE;
    }

    AddVideoEntry(source, kFromFile, path);
    // Pushed right after the entry, so m_analysis keeps one slot per video, in step with m_videos.
    AttachAnalysisObjects(source, view);
    // Must follow AddVideoEntry: LoadVideoNotes fills the last notes slot, which AddVideoEntry has
    // just made.
    LoadVideoNotes(path, source.Get(), view);
    unsigned id = 0;
    source->GetSourceId(&id);
    // Type, index, source id, origin and no device handle (-1), for callers that read GetLastAdded
    // after the add.
    SetLastAdded(kTypeVideo, GetVideoCount() - 1, static_cast<int>(id), kFromFile, -1);
    SetUpMember(view, viewFlag);
    view->ShowWindow(SW_SHOW);
    frame->ShowWindow(SW_SHOW);
    SetModifiedFlag(TRUE);
    return TRUE;
}

// Unlike a video, the data set is read before outDoc and outView are touched, so a failure leaves
// the caller's outputs as they were and destroys the new window. FALSE also without a data-set
// factory.
BOOL CMeasurementFormDoc::AddDataFile(const QString& path, BOOL fullTitles, int viewFlag,
                                      int takePathName, CDocument** outDoc, CView** outView) {
    CDocument* doc = nullptr;
    CView* view = nullptr;
    CFrameWnd* frame = nullptr;
    if (!ParentDataFrame(QString(), &doc, &view, &frame, FALSE))
        return FALSE;
    // A program with data windows has the sensor-data layer that reads their files.
    if (!RM_ASSERT(DataSetFactoryRef())) {
        frame->DestroyWindow();
        return FALSE;
    }
    // The factory makes a fresh data set for each member; Open then reads the file into it.
    CMemberDataRef data(DataSetFactoryRef()());
    // A file that cannot be read makes no member: an empty window would stand for nothing.
    // The user hears of it as of any document that failed to open.
    if (FAILED(data->Open(path))) {
        frame->DestroyWindow();
        AfxMessageBox(QStringLiteral("Failed to open document %1.").arg(path),
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (outDoc)
        *outDoc = doc;
    if (outView)
        *outView = view;
    const QString title = fullTitles ? path : GetFileNameFromPath(path);
    if (takePathName == 1)
        doc->SetPathName(path, TRUE);
    doc->SetTitle(title);
    frame->SetWindowText(title);

    // The entry comes first because LoadDataNotes fills the last notes slot that AddDataEntry
    // makes; in between the data view is pointed at the set and the last-added record names it.
    AddDataEntry(data, kFromFile, path);
    // The data document shows the member's data set from now on.
    if (auto* dataView = dynamic_cast<IDataPlayView*>(view))
        dataView->DataSetDataSet(data);
    SetLastAdded(kTypeData, GetDataCount() - 1, data->GetDataId(), kFromFile, -1);
    LoadDataNotes(path, data);
    SetUpMember(view, viewFlag);
    view->ShowWindow(SW_SHOW);
    frame->ShowWindow(SW_SHOW);
    SetModifiedFlag(TRUE);
    return TRUE;
}

// An unparsable marker or a type other than video or data returns before any window is made. A
// camera's latest recording is shared with the camera, a data card's memory is copied into a new
// set. Once made, the window is shown in every case, empty when nothing was added.
void CMeasurementFormDoc::AddDeviceMemory(const QString& markerPath, int viewFlag,
                                          CDocument** outDoc, CView** outView) {
    CDeviceId id;
    if (!ParseDeviceMarker(markerPath, &id))
        return;
    CDocument* doc = nullptr;
    CView* view = nullptr;
    CFrameWnd* frame = nullptr;
    if (id.m_type == kTypeVideo) {
        if (!ParentVideoFrame(QString(), &doc, &view, FALSE))
            return;
        frame = view->GetParentFrame();
    } else if (id.m_type == kTypeData) {
        if (!ParentDataFrame(QString(), &doc, &view, &frame, FALSE))
            return;
    } else {
        return;
    }
    if (outDoc)
        *outDoc = doc;
    if (outView)
        *outView = view;

    IDeviceMemory* memory = DeviceMemoryRef();
    // Stays -1 unless FindDevice fills it; it is recorded as the last-added handle of the new
    // member.
    int handle = -1;
    QString name;
    // A device that is not open, or holds nothing, leaves the window empty and adds no member.
    if (memory && memory->FindDevice(id, &handle, &name)) {
        bool added = false;
        if (id.m_type == kTypeVideo) {
            const CFrameSourcePtr source = memory->GetLatestRecording(id);
            if (!source.IsEmpty()) {
                AddVideoEntry(source, kFromDeviceMemory, markerPath);
                AttachAnalysisObjects(source, view);
                LoadVideoNotes(markerPath, source.Get(), view);
                unsigned sourceId = 0;
                source->GetSourceId(&sourceId);
                SetLastAdded(kTypeVideo, GetVideoCount() - 1, static_cast<int>(sourceId),
                             kFromDeviceMemory, handle);
                added = true;
            }
        } else {
            const CMemberDataRef data = memory->CopyMemory(id);
            if (!data.IsEmpty()) {
                AddDataEntry(data, kFromDeviceMemory, markerPath);
                if (auto* dataView = dynamic_cast<IDataPlayView*>(view))
                    dataView->DataSetDataSet(data);
                SetLastAdded(kTypeData, GetDataCount() - 1, data->GetDataId(), kFromDeviceMemory,
                             handle);
                LoadDataNotes(markerPath, data);
                added = true;
            }
        }
        if (added) {
            SetUpMember(view, viewFlag);
            // E.g. a device named Cam1 gives Hardware Memory :  Cam1, with two spaces between the
            // colon and the name (the literal's and the one added); a device without a descriptor
            // leaves the title ending in the colon and its space.
            QString title = QStringLiteral("Hardware Memory : ");
            if (!name.isEmpty())
                title += ' ' + name;
            doc->SetTitle(title);
            frame->SetWindowText(title);
            SetModifiedFlag(TRUE);
        }
    }
    view->ShowWindow(SW_SHOW);
    frame->ShowWindow(SW_SHOW);
}

// Delegated to the group view, which applies viewFlag; without a group view the member stays as
// ParentFrame made it.
void CMeasurementFormDoc::SetUpMember(CView* view, int viewFlag) {
    if (IPlayGroupView* groupView = GetGroupView())
        groupView->SetUpMember(view, viewFlag);
}

void CMeasurementFormDoc::UpdateMembersAndArrange() {
    // Each video index goes to the views as the update hint, so every video view can refresh
    // against its own entry.
    for (int i = 0; i < GetVideoCount(); ++i)
        UpdateAllViews(nullptr, i, nullptr);
    // Members added together (a group file's) ask for one layout, made as soon as the first
    // request reaches the view: the windows have their places before the user looks at them.
    constexpr UINT kArrangeMembers = 32952;
    // m_arrangePosted stays true from the post until the view calls ArrangeRequestHandled, so any
    // number of adds before then share one message; a failed post leaves it false and the next add
    // tries again.
    if (m_arrangePosted)
        return;
    if (CView* view = FirstViewOf(this))
        m_arrangePosted = view->PostMessage(WM_COMMAND, kArrangeMembers, 0) != FALSE;
}

// Called by the view when it has handled the posted arrange command, so the next add posts a new
// one.
void CMeasurementFormDoc::ArrangeRequestHandled() {
    m_arrangePosted = false;
}

// The file at path itself is not opened here: only its companions are collected into m_pendingList
// and opened, and then the group is marked changed.
BOOL CMeasurementFormDoc::OpenFileWithSimilarlyNamed(const QString& path) {
    if (!CollectSimilarlyNamedFiles(path))
        return FALSE;
    OpenPendingFiles();
    SetModifiedFlag(TRUE);
    return TRUE;
}

// A video without a {…} tag gets the .au2 file of its title in the same folder. A tagged name such
// as run{cam1}.avi gets every other video or data file of the folder starting with run{, one per
// distinct tag: run{cam2}.avi and run{cam2}_b.avi give only the first in name order. m_pendingList
// is not cleared, so anything already pending stays and counts toward the result.
BOOL CMeasurementFormDoc::CollectSimilarlyNamedFiles(const QString& path) {
    const QString name = GetFileNameFromPath(path);
    const QString extension = GetFileExtension(path);
    QString title = GetFileTitle(name, false);
    // A case-sensitive comparison: an image with extension BMP keeps its plain title instead of
    // the sequence base name.
    if (extension == QLatin1String("bmp") || extension == QLatin1String("tif") ||
        extension == QLatin1String("jpg"))
        title = GetSequenceBaseName(name, false);
    const QString folder = GetFolderFromPath(path) + '/';

    const QString videoFilter = TemplateFilterExtension(kVideoTemplate);
    const QString dataFilter = TemplateFilterExtension(kDataFilterTemplate);
    const bool isVideo = FilterContainsExtension(videoFilter, extension);
    const bool isData = FilterContainsExtension(dataFilter, extension);
    if (!isVideo && !isData)
        return FALSE;

    const QString tagPrefix = UpToAndIncluding(name, '{');
    const QString tagEnd = UpToAndIncluding(name, '}');
    // tagEnd or tagPrefix of at most one character means no usable tag, e.g. a name with no '}' at
    // all.
    if (isVideo && (tagEnd.size() <= 1 || tagPrefix.size() <= 1)) {
        const QString companion = folder + title + ".au2";
        if (QFileInfo(companion).isFile())
            m_pendingList.append(companion);
        return !m_pendingList.isEmpty();
    }
    if (tagPrefix.size() <= 1)
        return FALSE;

    // Sorted by name ignoring case, hidden files included; the order decides which file of a tag
    // is taken.
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    QSet<QString> tagsTaken;
    for (const QString& candidate : names) {
        if (!candidate.startsWith(tagPrefix))
            continue;
        const QString candidateExtension = GetFileExtension(candidate);
        if (!FilterContainsExtension(videoFilter, candidateExtension) &&
            !FilterContainsExtension(dataFilter, candidateExtension))
            continue;
        const QString tag = UpToAndIncluding(candidate, '}');
        // A candidate with the opened file's own tag is skipped, so the file itself and its tag
        // partners are never added again.
        if (tag == tagEnd || tagsTaken.contains(tag))
            continue;
        tagsTaken.insert(tag);
        m_pendingList.append(folder + candidate);
    }
    return !m_pendingList.isEmpty();
}

BOOL CMeasurementFormDoc::OpenPendingFiles() {
    // Opening a path may read another group file into the list: take the list first.
    const QStringList paths = std::exchange(m_pendingList, QStringList());
    // Read once before the loop, since a nested group file read during it resets
    // m_modifiedAfterOpen. The flag is set to this value after each add, so it ends up as asked
    // for rather than as the adds left it.
    const int modifiedAfterOpen = m_modifiedAfterOpen;
    for (const QString& path : paths) {
        AddPlaybackFromFile(path, 0, 0, nullptr, nullptr);
        SetModifiedFlag(modifiedAfterOpen);
    }
    return TRUE;
}

// Video members come from the video template, hidden or shown, sized as videos; the frame is not
// asked for, since callers take view->GetParentFrame().
BOOL CMeasurementFormDoc::ParentVideoFrame(const QString& path, CDocument** outDoc, CView** outView,
                                           BOOL show) {
    return ParentFrame(kVideoTemplate, path, kSizeVideo, kVideoMemberIcon, show, outDoc, outView,
                       nullptr);
}

BOOL CMeasurementFormDoc::ParentDataFrame(const QString& path, CDocument** outDoc, CView** outView,
                                          CFrameWnd** outFrame, BOOL show) {
    return ParentFrame(kDataTemplate, path, kSizeData, kDataMemberIcon, show, outDoc, outView,
                       outFrame);
}

// Notes windows are always shown and keep the size their template gives them.
BOOL CMeasurementFormDoc::ParentNotesFrame(const QString& path, CDocument** outDoc, CView** outView,
                                           CFrameWnd** outFrame) {
    return ParentFrame(kNotesTemplate, path, kSizeKept, kNotesMemberIcon, TRUE, outDoc, outView,
                       outFrame);
}

// All outputs are cleared first, so on any FALSE they are null. The template opens a new document
// (an empty path for an empty one); a document whose first view has no frame is closed again. E.g.
// a container 604 by 402 gives a video frame (2*604-4)/3 = 401 wide and 3*(402-2)/4 = 300 high, a
// data frame 401 by 266, with position and z-order kept.
BOOL CMeasurementFormDoc::ParentFrame(const char* key, const QString& path, int sizeRule, UINT icon,
                                      BOOL show, CDocument** outDoc, CView** outView,
                                      CFrameWnd** outFrame) {
    if (outDoc)
        *outDoc = nullptr;
    if (outView)
        *outView = nullptr;
    if (outFrame)
        *outFrame = nullptr;
    CWnd* container = GetContainer();
    CDocTemplate* docTemplate = TemplateByKey(QString::fromLatin1(key));
    if (!container || !docTemplate)
        return FALSE;
    CDocument* doc = docTemplate->OpenDocumentFile(path, FALSE);
    if (!doc)
        return FALSE;
    CView* view = FirstViewOf(doc);
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    if (!frame) {
        doc->OnCloseDocument();
        return FALSE;
    }

    // The template has given the view its initial update already.
    auto* childed = dynamic_cast<CViewChildedFrame*>(frame);
    auto* containerView = dynamic_cast<CView*>(container);
    // A childed frame joins a container view through AttachToParentView; any other frame, or a
    // container that is no view, is simply reparented.
    if (childed && containerView)
        CViewChildedFrame::AttachToParentView(containerView, childed);
    else
        frame->SetParent(container);
    const int showCommand = show ? SW_SHOW : SW_HIDE;
    frame->ShowWindow(showCommand);
    frame->SetMenu(nullptr);
    view->ShowWindow(showCommand);

    CRect client;
    container->GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    if (sizeRule == kSizeVideo)
        frame->SetWindowPos(nullptr, 0, 0, (2 * w - 4) / 3, 3 * (h - 2) / 4,
                            SWP_NOMOVE | SWP_NOZORDER);
    else if (sizeRule == kSizeData)
        frame->SetWindowPos(nullptr, 0, 0, (2 * w - 4) / 3, (2 * h - 4) / 3,
                            SWP_NOMOVE | SWP_NOZORDER);
    if (const QImage image = CResourceChain::LoadIcon(icon); !image.isNull() && frame->GetQWidget())
        frame->GetQWidget()->setWindowIcon(QIcon(QPixmap::fromImage(image)));
    // Video views receive the group's frame adapter as their tool context, an integer holding the
    // IFrameWindowAdapter pointer; the static_cast fixes which base pointer is stored, so whoever
    // reads it must cast back to that interface.
    if (auto* video = dynamic_cast<CVidView*>(view))
        video->SetToolContext(
            reinterpret_cast<intptr_t>(static_cast<IFrameWindowAdapter*>(m_frameAdapter.get())));
    // The container takes the focus and gets a WM_SIZE with zero arguments, so it deals with its
    // new child at once.
    container->SetFocus();
    container->SendMessage(WM_SIZE, 0, 0);

    if (outDoc)
        *outDoc = doc;
    if (outView)
        *outView = view;
    if (outFrame)
        *outFrame = frame;
    return TRUE;
}

// One entry is pushed each time, null when no factory is installed or it makes nothing, so the
// analysis array stays index-aligned with the videos.
void CMeasurementFormDoc::AttachAnalysisObjects(const CFrameSourcePtr& source, CView* view) {
    AnalysisFactory& factory = AnalysisFactoryRef();
    m_analysis.emplace_back(factory ? factory(source, view) : nullptr);
}

// The four video arrays grow together, the notes slot empty until LoadVideoNotes fills it; always
// TRUE. The views hear of the new index at once.
BOOL CMeasurementFormDoc::AddVideoEntry(const CFrameSourcePtr& source, int flag,
                                        const QString& path) {
    m_videos.push_back(source);
    m_videoFlags.push_back(flag);
    m_videoPaths.append(path);
    m_videoNotes.push_back(nullptr);
    UpdateAllViews(nullptr, GetVideoCount() - 1, nullptr);
    return TRUE;
}

// Fills the last notes slot, so it belongs right after AddVideoEntry; nothing happens without
// slots or without a source. The notes are sized to the frame count with no scans and read from
// the side file of path. A video view is hooked to them as overlay listener and owner; the
// group-view link is set only when the group has its own play-group view.
void CMeasurementFormDoc::LoadVideoNotes(const QString& path, CFrameSource* source, CView* view) {
    if (m_videoNotes.empty() || !source)
        return;
    auto notes = std::make_unique<CRecordingNotes>();
    const int frames = source->GetFrameCount();
    notes->ResetAll(frames, 0);
    CNotesFile().ReadVideoNotes(path, *notes, frames);
    if (auto* video = dynamic_cast<CVidView*>(view)) {
        COverlayListener* listener = nullptr;
        notes->GetOverlayListener(&listener);
        video->GetOverlayHost().Add(listener);
        video->SetNotes(notes.get());
        notes->SetPlaybackView(video);
        notes->SetGroupView(GetGroupView() ? FirstViewOf(this) : nullptr);
    }
    // Ownership stays in m_videoNotes; the view and overlay host hold only the pointer.
    m_videoNotes.back() = std::move(notes);
}

void CMeasurementFormDoc::LoadDataNotes(const QString& path, const CMemberDataRef& data) {
    if (m_dataNotes.empty() || !data.Get())
        return;
    const int scans = data->GetScanCount();
    const int perFrame = std::max(1, data->GetScansPerFrame());
    // Scans per frame rounded up, in 64 bits so the sum cannot overflow; a per-frame count below 1
    // counts as 1. E.g. 1000 scans at 3 per frame give (1000 + 2) / 3 = 334 frames.
    const int frames = static_cast<int>((static_cast<int64_t>(scans) + perFrame - 1) / perFrame);
    auto notes = std::make_unique<CRecordingNotes>();
    notes->ResetAll(frames, scans);
    CNotesFile().ReadDataNotes(path, *notes, frames, scans);
    m_dataNotes.back() = std::move(notes);
}

bool CMeasurementFormDoc::WriteMemberNotes() {
    bool ok = true;
    // Every changed notes set of a member from file is written, even after an earlier write
    // failed; && ok comes after the call so short-circuiting never skips a write. ok ends false if
    // any write failed.
    const auto write = [&](const QString& path, int flag, CRecordingNotes* notes, int kind) {
        // A device's memory has no file to put a side file beside.
        if (notes && flag == kFromFile && notes->IsModified())
            ok = CNotesFile().SaveNotes(path, *notes, kind) && ok;
    };
    for (int i = 0; i < GetVideoCount(); ++i)
        write(GetVideoPath(i), GetVideoFlag(i), GetVideoNotes(i), kTypeVideo);
    for (int i = 0; i < GetDataCount(); ++i)
        write(GetDataPath(i), GetDataFlag(i), GetDataNotes(i), kTypeData);
    return ok;
}

// The four data arrays grow together with an empty notes slot; unlike AddVideoEntry, the views are
// not told here.
BOOL CMeasurementFormDoc::AddDataEntry(const CMemberDataRef& data, int flag, const QString& path) {
    m_data.push_back(data);
    m_dataFlags.push_back(flag);
    m_dataPaths.append(path);
    m_dataNotes.push_back(nullptr);
    return TRUE;
}

// Null for an index out of range, an empty slot or a source no longer open; GetVideoSourcePtr
// returns the slot as it is, open or not.
CFrameSource* CMeasurementFormDoc::GetVideoSource(int i) const {
    if (i < 0 || i >= GetVideoCount())
        return nullptr;
    CFrameSource* source = m_videos[static_cast<size_t>(i)].Get();
    return source && source->IsOpen() ? source : nullptr;
}

CFrameSourcePtr CMeasurementFormDoc::GetVideoSourcePtr(int i) const {
    if (i < 0 || i >= GetVideoCount())
        return CFrameSourcePtr();
    return m_videos[static_cast<size_t>(i)];
}

// -1 out of range or for an empty slot; the unsigned id is returned as int.
int CMeasurementFormDoc::GetVideoSourceId(int i) const {
    if (i < 0 || i >= GetVideoCount() || m_videos[static_cast<size_t>(i)].IsEmpty())
        return -1;
    unsigned id = 0;
    m_videos[static_cast<size_t>(i)]->GetSourceId(&id);
    return static_cast<int>(id);
}

// The first index whose id matches; since an empty slot reports -1, searching for -1 finds the
// first empty slot.
int CMeasurementFormDoc::FindVideoBySourceId(int id) const {
    for (int i = 0; i < GetVideoCount(); ++i) {
        if (GetVideoSourceId(i) == id)
            return i;
    }
    return -1;
}

// outIndex receives the found index even when the source there is closed and null is returned.
CFrameSource* CMeasurementFormDoc::GetVideoSourceById(int id, int* outIndex) const {
    const int index = FindVideoBySourceId(id);
    if (outIndex)
        *outIndex = index;
    return GetVideoSource(index);
}

CFrameSourcePtr CMeasurementFormDoc::GetVideoSourcePtrById(int id, int* outIndex) const {
    const int index = FindVideoBySourceId(id);
    if (outIndex)
        *outIndex = index;
    return GetVideoSourcePtr(index);
}

CMemberDataRef CMeasurementFormDoc::GetDataRef(int i) const {
    if (i < 0 || i >= GetDataCount())
        return CMemberDataRef();
    return m_data[static_cast<size_t>(i)];
}

int CMeasurementFormDoc::GetDataSourceId(int i) const {
    if (i < 0 || i >= GetDataCount() || m_data[static_cast<size_t>(i)].IsEmpty())
        return -1;
    return m_data[static_cast<size_t>(i)]->GetDataId();
}

int CMeasurementFormDoc::FindDataById(int id) const {
    for (int i = 0; i < GetDataCount(); ++i) {
        if (GetDataSourceId(i) == id)
            return i;
    }
    return -1;
}

CMemberDataRef CMeasurementFormDoc::GetDataRefById(int id, int* outIndex) const {
    const int index = FindDataById(id);
    if (outIndex)
        *outIndex = index;
    return GetDataRef(index);
}

// The bounds are those of the video array; the notes vector is kept the same length by
// AddVideoEntry and the removals.
CRecordingNotes* CMeasurementFormDoc::GetVideoNotes(int i) const {
    return i < 0 || i >= GetVideoCount() ? nullptr : m_videoNotes[static_cast<size_t>(i)].get();
}

CRecordingNotes* CMeasurementFormDoc::GetDataNotes(int i) const {
    return i < 0 || i >= GetDataCount() ? nullptr : m_dataNotes[static_cast<size_t>(i)].get();
}

// An id that is not found gives index -1, which the getter turns into null.
CRecordingNotes* CMeasurementFormDoc::GetNotesFor(int type, int id) const {
    if (type == kTypeVideo)
        return GetVideoNotes(FindVideoBySourceId(id));
    if (type == kTypeData)
        return GetDataNotes(FindDataById(id));
    return nullptr;
}

QString CMeasurementFormDoc::GetPathFor(int type, int id) const {
    if (type == kTypeVideo)
        return GetVideoPath(FindVideoBySourceId(id));
    if (type == kTypeData)
        return GetDataPath(FindDataById(id));
    return {};
}

int CMeasurementFormDoc::GetVideoFlag(int i) const {
    return i < 0 || i >= GetVideoCount() ? -1 : m_videoFlags[static_cast<size_t>(i)];
}

int CMeasurementFormDoc::GetDataFlag(int i) const {
    return i < 0 || i >= GetDataCount() ? -1 : m_dataFlags[static_cast<size_t>(i)];
}

QString CMeasurementFormDoc::GetVideoPath(int i) const {
    return i < 0 || i >= GetVideoCount() ? QString() : m_videoPaths[i];
}

QString CMeasurementFormDoc::GetDataPath(int i) const {
    return i < 0 || i >= GetDataCount() ? QString() : m_dataPaths[i];
}

// Clearing the flag also records the file members at that moment; SettleWhenAsStored compares
// later lists with this record. Setting the flag leaves the record alone.
void CMeasurementFormDoc::SetModifiedFlag(BOOL bModified) {
    CDocument::SetModifiedFlag(bModified);
    if (!bModified)
        m_settledMembers = FileMembers();
}

// Videos first, then data, only entries from file, in array order; the order matters in the
// comparison of SettleWhenAsStored.
QStringList CMeasurementFormDoc::FileMembers() const {
    QStringList members;
    for (int i = 0; i < m_videoPaths.size(); ++i)
        if (m_videoFlags[static_cast<size_t>(i)] == kFromFile)
            members.append(m_videoPaths[i]);
    for (int i = 0; i < m_dataPaths.size(); ++i)
        if (m_dataFlags[static_cast<size_t>(i)] == kFromFile)
            members.append(m_dataPaths[i]);
    return members;
}

// After a removal, a group whose file members are again exactly those of the last clean state is
// clean again: add a file and remove it, and the flag drops. CDocument's setter is used so the
// record is not taken afresh.
void CMeasurementFormDoc::SettleWhenAsStored() {
    // A device's recording is a change until it is re-saved, whatever the list.
    if (IsModified() && !HasDeviceMemoryEntry() && FileMembers() == m_settledMembers)
        CDocument::SetModifiedFlag(FALSE);
}

// Only the source, flag and path arrays shrink; notes and analysis have their own removals, and
// GetVideoArrayLengths lets a caller check that all five agree again.
BOOL CMeasurementFormDoc::RemoveVideo(int i) {
    if (i < 0 || i >= GetVideoCount())
        return FALSE;
    m_videos.erase(m_videos.begin() + i);
    m_videoFlags.erase(m_videoFlags.begin() + i);
    m_videoPaths.removeAt(i);
    SettleWhenAsStored();
    return TRUE;
}

BOOL CMeasurementFormDoc::RemoveData(int i) {
    if (i < 0 || i >= GetDataCount())
        return FALSE;
    m_data.erase(m_data.begin() + i);
    m_dataFlags.erase(m_dataFlags.begin() + i);
    m_dataPaths.removeAt(i);
    SettleWhenAsStored();
    return TRUE;
}

BOOL CMeasurementFormDoc::RemoveVideoNotes(int i) {
    if (i < 0 || i >= static_cast<int>(m_videoNotes.size()))
        return FALSE;
    m_videoNotes.erase(m_videoNotes.begin() + i);
    return TRUE;
}

BOOL CMeasurementFormDoc::RemoveDataNotes(int i) {
    if (i < 0 || i >= static_cast<int>(m_dataNotes.size()))
        return FALSE;
    m_dataNotes.erase(m_dataNotes.begin() + i);
    return TRUE;
}

IVideoAnalysis* CMeasurementFormDoc::GetVideoAnalysis(int i) const {
    if (i < 0 || i >= static_cast<int>(m_analysis.size()))
        return nullptr;
    return m_analysis[static_cast<size_t>(i)].get();
}

BOOL CMeasurementFormDoc::RemoveVideoAnalysisObjects(int i) {
    if (i < 0 || i >= static_cast<int>(m_analysis.size()))
        return FALSE;
    m_analysis.erase(m_analysis.begin() + i);
    return TRUE;
}

// The sizes of sources, flags, paths, notes and analysis, in that order; equal values mean the
// arrays are index-aligned.
std::vector<int> CMeasurementFormDoc::GetVideoArrayLengths() const {
    return {static_cast<int>(m_videos.size()), static_cast<int>(m_videoFlags.size()),
            static_cast<int>(m_videoPaths.size()), static_cast<int>(m_videoNotes.size()),
            static_cast<int>(m_analysis.size())};
}

std::vector<int> CMeasurementFormDoc::GetDataArrayLengths() const {
    return {static_cast<int>(m_data.size()), static_cast<int>(m_dataFlags.size()),
            static_cast<int>(m_dataPaths.size()), static_cast<int>(m_dataNotes.size())};
}

BOOL CMeasurementFormDoc::HasDeviceMemoryEntry() const {
    auto fromDevice = [](int flag) { return flag == kFromDeviceMemory; };
    return std::any_of(m_videoFlags.begin(), m_videoFlags.end(), fromDevice) ||
           std::any_of(m_dataFlags.begin(), m_dataFlags.end(), fromDevice);
}

// A device entry counts as unsaved when no device memory is installed, when its path holds no
// valid identity, or when the device says so. A video passes its source, so a camera can tell
// whether it still holds that recording; a closed source passes null.
bool CMeasurementFormDoc::HasUnsavedDeviceMemoryEntry() const {
    IDeviceMemory* memory = DeviceMemoryRef();
    const auto unsaved = [memory](const QString& path, const CFrameSource* video) {
        CDeviceId device;
        return !memory || !ParseDeviceMarker(path, &device) ||
               !memory->IsRecordingSaved(device, video);
    };
    for (int i = 0; i < GetVideoCount(); ++i)
        if (GetVideoFlag(i) == kFromDeviceMemory && unsaved(GetVideoPath(i), GetVideoSource(i)))
            return true;
    for (int i = 0; i < GetDataCount(); ++i)
        if (GetDataFlag(i) == kFromDeviceMemory && unsaved(GetDataPath(i), nullptr))
            return true;
    return false;
}

BOOL CMeasurementFormDoc::HasFileEntry() const {
    auto fromFile = [](int flag) { return flag == kFromFile; };
    return std::any_of(m_videoFlags.begin(), m_videoFlags.end(), fromFile) ||
           std::any_of(m_dataFlags.begin(), m_dataFlags.end(), fromFile);
}

// Slots 0 to 4 hold type, index, id, origin and device handle, in the order GetLastAdded hands
// them out.
void CMeasurementFormDoc::SetLastAdded(int type, int index, int id, int kind, int handle) {
    m_lastAdded[0] = type;
    m_lastAdded[1] = index;
    m_lastAdded[2] = id;
    m_lastAdded[3] = kind;
    m_lastAdded[4] = handle;
}

// Each output that is given receives its slot; null outputs are skipped.
void CMeasurementFormDoc::GetLastAdded(int* type, int* index, int* id, int* kind,
                                       int* handle) const {
    int* outs[5] = {type, index, id, kind, handle};
    for (size_t i = 0; i < 5; ++i) {
        if (outs[i])
            *outs[i] = m_lastAdded[i];
    }
}

// Null for anything but a childed frame, or when the frame's first pane is not a playback view;
// the pane is found by id among the frame's descendants.
CPlaybackView* CMeasurementFormDoc::PlaybackOfFrame(CWnd* frame) {
    // The frame's view is its pane; the frame's own widget holds further children of its
    // layout.
    if (!dynamic_cast<CViewChildedFrame*>(frame))
        return nullptr;
    return dynamic_cast<CPlaybackView*>(frame->GetDescendantWindow(AFX_IDW_PANE_FIRST));
}

// Handles of the container's frames whose playback belongs to this group, has this origin and
// shows a video or a data set, top first.
std::vector<HWND> CMeasurementFormDoc::PlaybackFrames(int sourceKind) const {
    std::vector<HWND> frames;
    for (HWND handle : ChildWindows(GetContainer())) {
        const CPlaybackView* playback = PlaybackOfFrame(CWnd::FromHandle(handle));
        if (!playback || playback->GetGroupDocument() != this ||
            playback->GetSourceKind() != sourceKind)
            continue;
        const int type = playback->GetSourceType();
        if (type == kTypeVideo || type == kTypeData)
            frames.push_back(handle);
    }
    return frames;
}

// Playbacks without a group document count as this group's own too.
std::vector<CWnd*> CMeasurementFormDoc::OwnPlaybackFrames() const {
    std::vector<CWnd*> frames;
    for (HWND handle : ChildWindows(GetContainer())) {
        CWnd* child = CWnd::FromHandle(handle);
        const CPlaybackView* playback = PlaybackOfFrame(child);
        // Another group's members may share the container (groups alone in the main window).
        if (playback && (!playback->GetGroupDocument() || playback->GetGroupDocument() == this))
            frames.push_back(child);
    }
    return frames;
}

// Sends the close message to each frame found; the result is always TRUE.
BOOL CMeasurementFormDoc::CloseAllPlaybacks() {
    for (CWnd* frame : OwnPlaybackFrames())
        frame->SendMessage(kClosePlaybackMessage);
    return TRUE;
}

// Asks each playback's document in turn; the first Cancel stops the walk with FALSE, leaving later
// playbacks unasked and earlier ones answered. Playbacks without a document are skipped.
BOOL CMeasurementFormDoc::SavePlaybacksWorkModified(const std::vector<CWnd*>& frames) {
    for (CWnd* frame : frames) {
        CPlaybackView* playback = PlaybackOfFrame(frame);
        CDocument* document = playback->GetDocument();
        if (!document)
            continue;
        if (!document->SaveModified())
            return FALSE;
        // Answered: what was not saved was let go, and the window's own close must not ask
        // about it a second time.
        document->SetModifiedFlag(FALSE);
        // A video's annotations are marked unchanged too, so no later close asks about them.
        if (auto* video = dynamic_cast<CVidView*>(playback))
            if (CStreamWnd* stream = video->GetStreamWnd())
                if (CAnnotateDoc* annotations = stream->GetAnnotateDoc())
                    annotations->ClearAllModified();
    }
    return TRUE;
}

// Playback work first, then each member's notes with Yes, No and Cancel; any Cancel returns FALSE
// and keeps everything open. LoadPlayGroup uses it before closing the playbacks.
BOOL CMeasurementFormDoc::SavePlaybacksModified() {
    if (!SavePlaybacksWorkModified(OwnPlaybackFrames()))
        return FALSE;
    for (int i = 0; i < GetVideoCount(); ++i)
        if (!SaveMemberNotesModified(kTypeVideo, i, MB_YESNOCANCEL))
            return FALSE;
    for (int i = 0; i < GetDataCount(); ++i)
        if (!SaveMemberNotesModified(kTypeData, i, MB_YESNOCANCEL))
            return FALSE;
    return TRUE;
}

// Playbacks first, then the group's own questions (analysis, notes, device memory, group file); &&
// stops at the first Cancel.
BOOL CMeasurementFormDoc::SaveGroupAndPlaybacksModified() {
    return SavePlaybacksWorkModified(OwnPlaybackFrames()) && SaveModified();
}

// TRUE without a question when there are no notes, they are unchanged, or the member is not from a
// file and so has no file to put notes beside. No gives the changes up, so they are not asked
// about again.
BOOL CMeasurementFormDoc::SaveMemberNotesModified(int type, int i, UINT buttons) {
    const bool video = type == kTypeVideo;
    CRecordingNotes* notes = video ? GetVideoNotes(i) : GetDataNotes(i);
    const int flag = video ? GetVideoFlag(i) : GetDataFlag(i);
    if (!notes || !notes->IsModified() || flag != kFromFile)
        return TRUE;
    const QString path = video ? GetVideoPath(i) : GetDataPath(i);
    switch (AfxMessageBox(QStringLiteral("Save changes to the notes of %1?").arg(path),
                          buttons | MB_ICONEXCLAMATION)) {
        case IDCANCEL:
            return FALSE;
        case IDYES:
            // A write that failed has been reported.
            return CNotesFile().SaveNotes(path, *notes, type) ? TRUE : FALSE;
        default:
            notes->SetModified(false);
            return TRUE;
    }
}

// The group first, then each own playback's document, for CancelBeforeClose in LoadPlayGroup.
std::vector<CDocument*> CMeasurementFormDoc::PlaybackDocuments() {
    std::vector<CDocument*> documents{this};
    for (CWnd* frame : OwnPlaybackFrames())
        if (CDocument* document = PlaybackOfFrame(frame)->GetDocument())
            documents.push_back(document);
    return documents;
}

// Closes every visible device-memory playback in the container, of whatever group; always TRUE.
BOOL CMeasurementFormDoc::CloseLatestRecordingPlaybacks() {
    for (HWND handle : ChildWindows(GetContainer())) {
        CWnd* child = CWnd::FromHandle(handle);
        CPlaybackView* playback = PlaybackOfFrame(child);
        if (playback && child->IsWindowVisible() && playback->GetSourceKind() == kFromDeviceMemory)
            child->SendMessage(kClosePlaybackMessage);
    }
    return TRUE;
}

// The frame of the first visible playback in the container whose member parameter equals the
// handle, of any group; null when there is none.
CFrameWnd* CMeasurementFormDoc::FindDevicePlaybackFrame(int deviceHandle) const {
    for (HWND handle : ChildWindows(GetContainer())) {
        CWnd* child = CWnd::FromHandle(handle);
        CPlaybackView* playback = PlaybackOfFrame(child);
        if (playback && child->IsWindowVisible() && playback->GetMemberParam() == deviceHandle)
            return playback->GetParentFrame();
    }
    return nullptr;
}

// This group's device-memory playbacks whose member parameter is one of the handles.
std::vector<CWnd*> CMeasurementFormDoc::DevicePlaybackFrames(
    const std::vector<int>& deviceHandles) const {
    std::vector<CWnd*> frames;
    for (CWnd* frame : OwnPlaybackFrames()) {
        const CPlaybackView* playback = PlaybackOfFrame(frame);
        if (playback->GetSourceKind() == kFromDeviceMemory &&
            std::find(deviceHandles.begin(), deviceHandles.end(), playback->GetMemberParam()) !=
                deviceHandles.end())
            frames.push_back(frame);
    }
    return frames;
}

// Asks only about those devices' playbacks; FALSE on the first Cancel.
BOOL CMeasurementFormDoc::SaveDevicePlaybacksModified(const std::vector<int>& deviceHandles) {
    return SavePlaybacksWorkModified(DevicePlaybackFrames(deviceHandles));
}

void CMeasurementFormDoc::CloseDevicePlaybacks(const std::vector<int>& deviceHandles) {
    for (CWnd* frame : DevicePlaybackFrames(deviceHandles))
        frame->SendMessage(kClosePlaybackMessage);
}

// One line per member from file, videos first; device-memory members are never written, so reading
// the file does not bring them back. With the relative setting (default 1) each line is made
// relative to the group file's folder. The text is built before the destination is checked.
BOOL CMeasurementFormDoc::WritePlayGroupFile(const QString& path, const QStringList* only) {
    const bool relative = GroupIntegerSetting(QStringLiteral("Other:PGRelativeDefault"), 1) != 0;
    // A line is read against the group file's folder: both sides are whole paths here, so a
    // relative line leads from that folder to the member whichever folder the program runs in.
    const QString folder = GetFolderFromPath(AbsoluteFilePath(path));
    QByteArray text;
    auto addLines = [&](const QStringList& paths, const std::vector<int>& flags) {
        for (int i = 0; i < paths.size(); ++i) {
            if (flags[static_cast<size_t>(i)] != kFromFile || (only && !only->contains(paths[i])))
                continue;
            const QString member = AbsoluteFilePath(paths[i]);
            QString line = relative ? MakeRelativePath(folder, member) : member;
            // Lines use '/' everywhere; the reader turns a '\' back into '/' as well, so files
            // written either way resolve the same.
            line.replace('\\', '/');
            text += line.toUtf8() + '\n';
        }
    };
    addLines(m_videoPaths, m_videoFlags);
    addLines(m_dataPaths, m_dataFlags);

    if (!CheckWriteDestination(path))
        return FALSE;
    QSaveFile file(path);
    // Unbuffered: a buffered write that fails only at commit would still replace the old file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(text) != text.size() || !file.commit()) {
        AfxMessageBox(QStringLiteral("The play group file %1 could not be written.").arg(path),
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }

    // Clean first, which also records the file members for SettleWhenAsStored; then title and path
    // from the file written. Device-memory members are not in the file, so a group that holds any
    // stays modified.
    SetModifiedFlag(FALSE);
    SetTitle(GetFileNameFromPath(path));
    SetPathName(path, TRUE);
    if (HasDeviceMemoryEntry())
        SetModifiedFlag(TRUE);
    return TRUE;
}

// The missing list is cleared even when the extension check fails; a path without the group
// extension returns FALSE before anything else changes, which LoadPlayGroup takes as a cue to try
// it as a media file.
BOOL CMeasurementFormDoc::ReadPlayGroupFile(const QString& path, int modifiedAfterOpen) {
    m_missingMembers.clear();
    if (!FilterContainsExtension(GroupFilterExtension(), GetFileExtension(path)))
        return FALSE;
    m_pendingList.clear();
    m_modifiedAfterOpen = 0;

    // Empty for a file that does not exist; a path already being opened returns FALSE, which ends
    // a group that lists itself.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty() || GroupFilesBeingOpened().contains(canonical))
        return FALSE;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FALSE;
    const QString text = DecodeGroupText(file.readAll());
    file.close();

    const QString folder = GetFolderFromPath(AbsoluteFilePath(QString(path).replace('\\', '/')));
    // Split on '\n' with a trailing '\r' removed, so both line-end styles read alike.
    for (QString line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString resolved = ResolveGroupLine(folder, line);
        if (resolved.isEmpty())
            continue;
        QFile probe(resolved);
        // A member must exist as a file and open for reading; anything else is listed as missing
        // instead of left for the add to fail on.
        if (!QFileInfo(resolved).isFile() || !probe.open(QIODevice::ReadOnly)) {
            m_missingMembers.append(resolved);
            continue;
        }
        probe.close();
        m_pendingList.append(resolved);
        // Set only when a member was found; with none it stays 0.
        m_modifiedAfterOpen = modifiedAfterOpen;
    }
    // The members found open; the user learns which ones did not, rather than meeting a group
    // that is silently smaller (or empty).
    // A long list is cut short: the message must fit on the screen with its button.
    if (!m_missingMembers.isEmpty()) {
        // mid returns the whole list when it is shorter; only a longer one gets the closing count
        // of the rest.
        QStringList listed = m_missingMembers.mid(0, kMissingMembersListed);
        if (m_missingMembers.size() > kMissingMembersListed)
            listed.append(QStringLiteral("and %1 more.")
                              .arg(m_missingMembers.size() - kMissingMembersListed));
        AfxMessageBox(QStringLiteral("These files of the play group %1 could not be found and "
                                     "were not opened:\n%2")
                          .arg(path, listed.join('\n')),
                      MB_OK | MB_ICONEXCLAMATION);
    }
    // TRUE only when at least one member was found, even when others were missing.
    return !m_pendingList.isEmpty();
}

// The path is in the set only while its members open, so a member group file that leads back here
// finds it and reads nothing; FALSE when the file lists nothing readable.
BOOL CMeasurementFormDoc::OpenGroupFile(const QString& path, int modifiedAfterOpen) {
    if (!ReadPlayGroupFile(path, modifiedAfterOpen))
        return FALSE;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    GroupFilesBeingOpened().insert(canonical);
    OpenPendingFiles();
    GroupFilesBeingOpened().remove(canonical);
    return TRUE;
}

// The filter lists only the group extension. The offered name is defaultName, else the group's
// path, else its title plus the extension: an untitled Play Group 2 offers Play Group 2 followed
// by the extension. FALSE on Cancel.
BOOL CMeasurementFormDoc::PromptPlayGroupFileName(const QString& defaultName, QString* outPath) {
    const QString extension = GroupFilterExtension();
    const QString filter = QStringLiteral("Play Group Files (*%1)|*%1||").arg(extension);
    // An untitled group offers its title as the name, as a document without a path does.
    QString name = defaultName.isEmpty() ? GetPathName() : defaultName;
    if (name.isEmpty() && !GetTitle().isEmpty())
        name = GetTitle() + extension;
    CFileDialog dialog(FALSE, extension, name, OFN_HIDEREADONLY, filter);
    dialog.m_ofn.lpstrTitle = QStringLiteral("Save Play Group File As");
    if (dialog.DoModal() != IDOK)
        return FALSE;
    if (outPath)
        *outPath = dialog.GetPathName();
    return TRUE;
}

// With bCloseOthersFirst (default 1) the present playbacks close first after their questions; a
// running operation is cancelled and the load comes again, TRUE for now. A marker path opens as
// one playback, a group file through OpenGroupFile, and anything else as a single media file
// unless members were missing. An empty path opens nothing and reports no failure.
BOOL CMeasurementFormDoc::LoadPlayGroup(int modifiedAfterOpen) {
    if (GroupIntegerSetting(QStringLiteral("AppBehave:bCloseOthersFirst"), 1) != 0) {
        // A save or tracking run in the playbacks to be closed ends first, as a close of their
        // windows waits for it; the load comes again from the event loop. Kept under the group,
        // it is dropped if the group goes meanwhile.
        if (CRunningOperation::CancelBeforeClose(
                PlaybackDocuments(), this,
                [this, modifiedAfterOpen] { LoadPlayGroup(modifiedAfterOpen); }))
            return TRUE;
        if (!SavePlaybacksModified())
            return FALSE;
        CloseAllPlaybacks();
    }
    const QString path = m_pendingGroupPath;
    // Taken after the closes above, so it tells whether the group held entries that the load did
    // not close.
    const bool wasEmpty = GetVideoCount() == 0 && GetDataCount() == 0;
    m_openFailed = false;
    m_loadFailed = false;
    if (path.contains(QLatin1String(kDeviceMarker))) {
        m_loadFailed = !AddPlaybackFromFile(path, 0, 0, nullptr, nullptr);
    } else if (!OpenGroupFile(path, modifiedAfterOpen) && !path.isEmpty()) {
        if (!m_missingMembers.isEmpty()) {
            // A group file none of whose members was found (the user was told which) opened
            // nothing.
            m_loadFailed = true;
        } else {
            // Not a group file that lists anything: the path may be a single media file.
            m_loadFailed = !AddPlaybackFromFile(path, 0, 0, nullptr, nullptr);
        }
        // m_openFailed only when nothing could be opened into a group that held nothing before.
        m_openFailed = m_loadFailed && wasEmpty;
    }
    // A group that is just what was opened holds no change of the user's.
    if (wasEmpty && modifiedAfterOpen == 0)
        SetModifiedFlag(FALSE);
    for (int i = 0; i < GetVideoCount(); ++i)
        UpdateAllViews(nullptr, i, nullptr);
    return TRUE;
}

namespace {

// The project template that OpenInNewProject creates when groups do not stand alone.
constexpr const char* kProjectTemplate = "DT:Gen";

// The options the list dialog chose; one window alone keeps its name.
CSyncResavePass::Options DialogOptions(const CSyncSaveListDlg& dialog, int sourceKind,
                                       int addToGroup) {
    CSyncResavePass::Options options;
    options.sourceKind = sourceKind;
    options.openInNewGroup = dialog.m_openInNewGroup != 0;
    options.addToGroup = addToGroup;
    options.askEach = dialog.m_askEach != 0;
    options.askFirst = true;
    // Tags are added to names only when the dialog asks for synced names and more than one frame
    // was checked; askFirst is always on here.
    options.tags = dialog.m_syncNames != 0 && dialog.GetCheckedFrames().size() > 1;
    return options;
}

// Any frame or data mark set, or a non-empty global note; empty notes write no side file beside a
// saved output.
bool HasAnyNote(const CRecordingNotes& notes) {
    QString global;
    notes.GetGlobalNote(&global);
    return notes.FrameSet().CountSet() > 0 || notes.DataSet().CountSet() > 0 || !global.isEmpty();
}

// Null when doc is not a project, has no play-group view, or that view's document is no play
// group.
CMeasurementFormDoc* PlayGroupOfProject(CDocument* doc) {
    auto* project = dynamic_cast<CGeneralDoc*>(doc);
    CView* groupView = project ? project->FindPlayGroupView() : nullptr;
    return groupView ? dynamic_cast<CMeasurementFormDoc*>(groupView->GetDocument()) : nullptr;
}

}  // namespace

// Only deviceMemory, openInNewGroup, addToGroup and title are used. TRUE without a dialog when no
// playback of that origin exists, FALSE on the dialog's Cancel; otherwise each checked frame goes
// through one pass in the dialog's order.
BOOL CMeasurementFormDoc::ResaveGroup(int, int deviceMemory, int openInNewGroup, int addToGroup,
                                      int, int, int, const QString& title) {
    const int kind = deviceMemory ? kFromDeviceMemory : kFromFile;
    if (PlaybackFrames(kind).empty())
        return TRUE;
    CSyncSaveListDlg dialog(this, title, kind, AfxGetMainWnd());
    dialog.m_openInNewGroup = openInNewGroup ? 1 : 0;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    CSyncResavePass pass(this, DialogOptions(dialog, kind, addToGroup));
    for (HWND frame : dialog.GetCheckedFrames())
        pass.SaveFrame(frame);
    return TRUE;
}

BOOL CMeasurementFormDoc::SaveGroupToFolder(const QString& folder, const QString& name,
                                            QStringList* outPaths,
                                            const std::vector<int>& deviceOrder) {
    // Device memory as soon as any member comes from a device, else file; FALSE when nothing of
    // that origin is shown or on the dialog's Cancel.
    const int kind = HasDeviceMemoryEntry() ? kFromDeviceMemory : kFromFile;
    if (PlaybackFrames(kind).empty())
        return FALSE;
    CSyncSaveListDlg dialog(this, QString(), kind, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return FALSE;
    CSyncResavePass::Options options = DialogOptions(dialog, kind, 0);
    options.entry = CSyncResavePass::Entry::kToFolder;
    options.folder = folder;
    options.name = name;
    // The last window opened stands first among the children; the outputs are numbered in
    // the caller's order of devices instead.
    const auto rank = [&deviceOrder](HWND frame) {
        const CPlaybackView* playback = PlaybackOfFrame(CWnd::FromHandle(frame));
        if (!playback || playback->GetSourceKind() != kFromDeviceMemory)
            return deviceOrder.size();
        return static_cast<size_t>(
            std::find(deviceOrder.begin(), deviceOrder.end(), playback->GetMemberParam()) -
            deviceOrder.begin());
    };
    std::vector<HWND> frames = dialog.GetCheckedFrames();
    std::stable_sort(frames.begin(), frames.end(),
                     [&rank](HWND a, HWND b) { return rank(a) < rank(b); });
    // One question before anything is written, naming every file the save would replace.
    QStringList existing =
        CSyncResavePass::PlannedFolderOutputs(this, frames, kind, options.tags, folder, name);
    // Only planned outputs that exist now remain, so the question names just the files that would
    // be replaced.
    existing.removeIf([](const QString& path) { return !QFileInfo::exists(path); });
    if (!existing.isEmpty()) {
        const QString question =
            existing.size() == 1
                ? QStringLiteral("%1 exists already.\nReplace it?").arg(existing.front())
                : QStringLiteral("These files exist already:\n%1\n\nReplace them?")
                      .arg(existing.join('\n'));
        if (AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return FALSE;
        // The agreed list goes to the pass with the options.
        options.replaceAgreed = existing;
    }
    CSyncResavePass pass(this, options);
    for (HWND frame : frames)
        pass.SaveFrame(frame);
    // The outputs are appended even when some frames failed; only the result below reports the
    // failure.
    if (outPaths)
        outPaths->append(pass.GetOutputs());
    // A caller that goes on with the saved files must not hear of success without them.
    return pass.GetSavedCount() > 0 && pass.GetFailedCount() == 0;
}

// Unlike ResaveGroup there is no list dialog: every playback of the origin is saved, askEach
// deciding whether each is asked about. With device memory, the first playback of each device
// handle is taken and later ones skipped. After at least one save, writeGroupFile makes the target
// group write its file, named after the first output.
BOOL CMeasurementFormDoc::SaveGroupFromDeviceMemory(int, int deviceMemory, int, int addToGroup,
                                                    int askEach, int writeGroupFile) {
    const int kind = deviceMemory ? kFromDeviceMemory : kFromFile;
    if (deviceMemory && askEach && HasFileEntry())
        AfxMessageBox(QStringLiteral("You are saving a play group from device memory. This \n"
                                     "group also contains videos or data from file. These\n"
                                     "files will not be re-saved nor listed in the new group \n"
                                     "file."),
                      MB_OK | MB_ICONEXCLAMATION);
    CSyncResavePass::Options options;
    options.entry = CSyncResavePass::Entry::kFromDeviceMemory;
    options.sourceKind = kind;
    options.addToGroup = addToGroup;
    options.askEach = askEach != 0;
    CSyncResavePass pass(this, options);
    // Two playbacks of one device's memory show one recording: it is offered once.
    std::vector<int> devices;
    for (HWND frame : PlaybackFrames(kind)) {
        if (deviceMemory) {
            const CPlaybackView* playback = PlaybackOfFrame(CWnd::FromHandle(frame));
            // A playback that cannot be found counts as device -1, so it is saved once at most.
            const int device = playback ? playback->GetMemberParam() : -1;
            if (std::find(devices.begin(), devices.end(), device) != devices.end())
                continue;
            devices.push_back(device);
        }
        pass.SaveFrame(frame);
    }
    if (writeGroupFile && pass.GetSavedCount() > 0) {
        CMeasurementFormDoc* target = SaveTargetGroup();
        QString path;
        // As the warning says: the group file lists what this save wrote, not the files from
        // disk the group held before.
        if (target->PromptPlayGroupFileName(GetFileTitle(pass.GetFirstOutput(), true), &path))
            target->SaveGroupFileAs(path, deviceMemory ? &pass.GetOutputs() : nullptr);
    }
    return TRUE;
}

// A video prepares its own save. For data, a dialog shows the range in the set's own numbering,
// counted from its zero point: 500 scans at zero point 100 without a valid range show -100 to 399;
// a range 150 to 250 shows 50 to 150. On OK the chosen path and range replace the request's, with
// the zero point as m_zeroOffset; 1 on OK, else 0.
int CMeasurementFormDoc::PreparePlaybackSave(int id, int type, CSaveVideoParams* params) {
    if (!params)
        return 0;
    if (type == kTypeVideo) {
        CFrameSource* source = GetVideoSourceById(id, nullptr);
        return source ? source->PrepareSave(params) : 0;
    }
    const CMemberDataRef data = type == kTypeData ? GetDataRefById(id, nullptr) : CMemberDataRef();
    if (!data.Get())
        return 0;
    const int count = data->GetScanCount();
    const int zero = data->GetZeroPoint();
    CDlgSaveData dialog(
        count, zero, QStringLiteral("mdat"), params->m_outputPath,
        params->m_askReplace != 0 ? OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT : OFN_HIDEREADONLY,
        QStringLiteral(" (*.mdat)|*.mdat||"), AfxGetMainWnd());
    dialog.m_ofn.lpstrTitle = QStringLiteral("Save Data File : ") +
                              GetSequenceBaseName(GetFileTitle(params->m_sourcePath, false), true);
    // Valid only with a non-negative first frame and a last frame not before it; otherwise the
    // whole set is offered.
    const bool valid = params->m_firstFrame >= 0 && params->m_lastFrame >= params->m_firstFrame;
    dialog.m_from = valid ? params->m_firstFrame - zero : -zero;
    dialog.m_to = valid ? params->m_lastFrame - zero : count - 1 - zero;
    if (dialog.DoModal() != IDOK)
        return 0;
    params->m_outputPath = dialog.GetPathName();
    params->m_firstFrame = dialog.GetRangeFrom();
    params->m_lastFrame = dialog.GetRangeTo();
    params->m_zeroOffset = zero;
    return 1;
}

// A video saves under a running operation over every document that shows it. A data range whose
// first frame lies after its last is refused with a message. A save that covers every frame or
// scan reports a device recording saved; notes holding anything are written beside the output with
// its range and skip.
BOOL CMeasurementFormDoc::SavePlayback(int id, int type, CSaveVideoParams* params) {
    if (!params)
        return FALSE;
    // The saved file joins a group only once its notes lie beside it: the savers tell nobody,
    // this does after the notes.
    const int notify = params->m_notify;
    params->m_notify = 0;
    bool saved = false;
    CRecordingNotes* notes = nullptr;
    int index = -1;
    const CFrameSource* video = nullptr;
    int frames = 0;
    if (type == kTypeVideo) {
        if (CFrameSource* source = GetVideoSourceById(id, &index)) {
            const CRunningOperation running(DocumentsUsedBy(this, type, id),
                                            CSaveControllerBase::CancellerOf(source));
            saved = source->Save(params) == 1;
            notes = GetVideoNotes(index);
            video = source;
            frames = source->GetFrameCount();
        }
    } else if (type == kTypeData && id >= 0) {
        const CMemberDataRef data = GetDataRefById(id, &index);
        if (data.Get()) {
            const bool empty = params->m_firstFrame >= 0 && params->m_lastFrame >= 0 &&
                               params->m_firstFrame > params->m_lastFrame;
            if (empty)
                AfxMessageBox(QStringLiteral("Start and end frame numbers out of range."),
                              MB_ICONEXCLAMATION);
            else
                saved = SUCCEEDED(CDataFileSaveTarget(data).Save(params));
            notes = GetDataNotes(index);
            frames = data->GetScanCount();
        }
    }
    // Restored before any return, so the caller's request is unchanged on failure as well.
    params->m_notify = notify;
    if (!saved)
        return FALSE;
    // A device's recording written whole is safe on disk; a part of it is not.
    if (params->CoversAll(frames))
        NoteDeviceRecordingSaved(type, index, video);
    if (notes && HasAnyNote(*notes))
        CNotesFile().WriteNotes(params->m_outputPath, *notes, type, params->m_firstFrame,
                                params->m_lastFrame, params->m_skip);
    if (params->m_doneCallback && notify) {
        // A sequence reports its first written file, any other output its own path, with the tag
        // the caller gave.
        const bool sequence = params->m_outputKind == CSaveVideoParams::kSequence;
        params->m_doneCallback->OnFileSaved(
            sequence ? params->m_firstWrittenFile : params->m_outputPath, params->m_notifyTag);
    }
    return TRUE;
}

// Does nothing without a device memory, for a member not from device memory, or when the member's
// path holds no valid identity.
void CMeasurementFormDoc::NoteDeviceRecordingSaved(int type, int index, const CFrameSource* video) {
    IDeviceMemory* memory = DeviceMemoryRef();
    const bool isVideo = type == kTypeVideo;
    CDeviceId device;
    if (memory && (isVideo ? GetVideoFlag(index) : GetDataFlag(index)) == kFromDeviceMemory &&
        ParseDeviceMarker(isVideo ? GetVideoPath(index) : GetDataPath(index), &device))
        memory->SetRecordingSaved(device, video);
}

// E.g. path /out/run.avi and tag _A give /out/run_A.avi; /out/set[*].tif gives /out/set_A.tif; a
// path without extension just gets the tag appended. The output format is then set again for the
// new path with the request's other values.
void CMeasurementFormDoc::InsertNameTag(CSaveVideoParams* params, const QString& path,
                                        const QString& tag) {
    if (!params)
        return;
    const QString extension = GetFileExtension(path);
    QString stem = extension.isEmpty() ? path : path.left(path.size() - extension.size() - 1);
    // A batch set's name ends in its counter.
    if (stem.endsWith(QLatin1String("[*]")))
        stem.chop(3);
    params->m_outputPath = extension.isEmpty() ? stem + tag : stem + tag + '.' + extension;
    params->SetOutputFormat(params->m_outputPath, params->m_outputKind, params->m_imageType,
                            params->m_firstFrame, params->m_lastFrame, params->m_skip,
                            params->m_reserved, params->m_tag);
}

// Defaults first; a data member then gets the data-file output kind and image type 0. FALSE only
// without params.
BOOL CMeasurementFormDoc::InitSaveRequest(int, int type, CSaveVideoParams* params) {
    if (!params)
        return FALSE;
    params->SetDefaults();
    if (type == kTypeData) {
        params->m_outputKind = CSaveVideoParams::kDataFile;
        params->m_imageType = 0;
    }
    return TRUE;
}

// Takes the range as given, unchecked; SavePlayback and PreparePlaybackSave judge it later.
BOOL CMeasurementFormDoc::SetSaveRequestRange(int, int, CSaveVideoParams* params, int first,
                                              int last) {
    if (!params)
        return FALSE;
    params->m_firstFrame = first;
    params->m_lastFrame = last;
    return TRUE;
}

// With the application's create option for groups alone, a new group document directly; otherwise
// a new project from the empty play-group project file, whose first play group is returned.
// outGroup stays null on failure.
BOOL CMeasurementFormDoc::OpenInNewProject(int, CDocument** outGroup) {
    if (outGroup)
        *outGroup = nullptr;
    CVidraApp* app = AfxGetVidraApp();
    if (!app)
        return FALSE;
    int alone = 0;
    app->GetCreateOption(0, &alone);
    CDocument* group = nullptr;
    if (alone != 0)
        group = app->CreateDocumentByKey(QString::fromLatin1(kGroupTemplate), QString(), TRUE);
    else
        group = PlayGroupOfProject(
            app->CreateDocumentByKey(QString::fromLatin1(kProjectTemplate),
                                     QString::fromLatin1(kEmptyPlayGroupProjectPath), TRUE));
    if (outGroup)
        *outGroup = group;
    return group ? TRUE : FALSE;
}

int CMeasurementFormDoc::OnSavedFile(const QString& path, int tag, int, int, int) {
    // A group without a container shows its videos in its own view, without member windows.
    if (!GetContainer())
        return AddVideoWithoutWindow(path);
    // tag serves as the view flag of the new member.
    return AddPlaybackFromFile(path, tag, 0, nullptr, nullptr);
}

ISaveDoneCallback* CMeasurementFormDoc::GetOwnSaveCallback() {
    return m_saveCallback.get();
}

// The target group's callback, so a saved file joins the group that SaveTargetGroup picks rather
// than necessarily this one.
ISaveDoneCallback* CMeasurementFormDoc::GetGroupSaveCallback() {
    return SaveTargetGroup()->m_saveCallback.get();
}

CMeasurementFormDoc* CMeasurementFormDoc::SaveTargetGroup() {
    const CProjectGroupKinds& kinds = CGeneralDoc::GetGroupKinds();
    auto* container = dynamic_cast<CFrameParentingView*>(GetContainer());
    if (!container || !kinds.recordControllerView)
        return this;
    // The child-frame cursor is cleared for the search and put back afterwards, so the container's
    // cursor is as it was.
    CFrameWnd* cursor = container->SetChildFrameCursor(nullptr);
    const bool besideRecordController =
        container->FindChildViewOfClass(kinds.recordControllerView) != nullptr;
    container->SetChildFrameCursor(cursor);
    if (!besideRecordController)
        return this;
    // What is saved beside a record controller lands in the first play group of that
    // controller's own project, never in a group of another project.
    CMeasurementFormDoc* first = PlayGroupOfProject(container->GetDocument());
    return first ? first : this;
}

// No member window: the group takes the video's title, and analysis and notes are made with no
// view, so the notes get no view links. The same message rule as in AddVideoFile applies on
// failure.
BOOL CMeasurementFormDoc::AddVideoWithoutWindow(const QString& path) {
    CFrameSourcePtr source(new CFrameSource);
    const int told = AfxMessageBoxCount();
    if (!source->Open(path)) {
        if (AfxMessageBoxCount() == told)
            AfxMessageBox(QStringLiteral("Error loading video from file."), MB_ICONEXCLAMATION);
        return FALSE;
    }
    m_lastPlaybackPath = path;
    SetTitle(VideoMemberTitle(path, false));
    AddVideoEntry(source, kFromFile, path);
    AttachAnalysisObjects(source, nullptr);
    LoadVideoNotes(path, source.Get(), nullptr);
    unsigned id = 0;
    source->GetSourceId(&id);
    SetLastAdded(kTypeVideo, GetVideoCount() - 1, static_cast<int>(id), kFromFile, -1);
    return TRUE;
}
