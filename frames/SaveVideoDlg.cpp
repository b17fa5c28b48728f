/*
 * Extends CFileDialog to save video. Around the modal run it adds a panel and an options dialog,
 * hosted in a hidden popup. It maps filter entries to their 1-based indexes by extension and
 * estimates the output size in megabytes. When the user accepts a name, it fixes the extension and
 * checks for overwrites, either for one file (CheckAvi) or for a whole numbered set of
 * image-sequence or pvi batch files (CheckSet). m_staleFiles is cleared at the start of DoModal
 * and again on accept. It is filled only when the user agrees to overwrite an existing set.
 */
#include "frames/SaveVideoDlg.h"

#include "frames/FileInUse.h"
#include "frames/FileNames.h"
#include "frames/FrameSource.h"
#include "frames/SaveVideoOptionsDlg.h"
#include "frames/SaveVideoPanelDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

bool IsSequenceExtension(const QString& extension) {
    return extension == QLatin1String("bmp") || extension == QLatin1String("tif") ||
           extension == QLatin1String("jpg");
}

// True when name (no folder) is prefix, then only digits (and, for batch names, the
// characters of "[..of..]"), then suffix.
bool BelongsToSet(const QString& name, const QString& prefix, const QString& suffix, bool batch) {
    // The middle part must not be empty; for example, "run_.bmp" with prefix "run_" and suffix
    // ".bmp" is rejected.
    if (!name.startsWith(prefix, Qt::CaseInsensitive) ||
        !name.endsWith(suffix, Qt::CaseInsensitive) || name.size() <= prefix.size() + suffix.size())
        return false;
    const QString middle = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    for (const QChar c : middle) {
        if (c.isDigit())
            continue;
        // Each of the characters '[', 'o', 'f' and ']' is accepted in any order. For example,
        // "take[3of10].pvi" with prefix "take[" and suffix "].pvi" leaves the middle "3of10",
        // which passes.
        if (batch && QStringLiteral("[of]").contains(c))
            continue;
        return false;
    }
    return true;
}

}  // namespace

// A leading dot is stripped from defaultExt, so ".avi" is stored as "avi". The filter is split on
// '|' and every second part is kept as a pattern. For example, "AVI|*.avi|Bitmap|*.bmp" gives
// "*.avi" and "*.bmp", so pattern i matches filter index i + 1.
CSaveVideoDlg::CSaveVideoDlg(BOOL bOpenFileDialog, int frameCount, int zeroOffset,
                             const QString& defaultExt, const QString& fileName, DWORD flags,
                             const QString& filter, CWnd* pParentWnd, BOOL showEncrypt,
                             BOOL enableBayer)
    // The framework would give a bare name the one default extension whatever type shows;
    // here it takes the shown type's (OnFileNameOK).
    : CFileDialog(bOpenFileDialog, QString(), fileName, flags, filter, pParentWnd),
      m_showEncrypt(showEncrypt),
      m_enableBayer(enableBayer),
      m_frameCount(frameCount),
      m_zeroOffset(zeroOffset),
      m_defaultExtension(defaultExt.startsWith('.') ? defaultExt.mid(1) : defaultExt) {
    const QStringList parts = filter.split('|');
    for (qsizetype i = 1; i < parts.size(); i += 2)
        m_patterns.append(parts[i]);
}

CSaveVideoDlg::~CSaveVideoDlg() = default;

int CSaveVideoDlg::DoModal() {
    // Frames are numbered by index minus zeroOffset. For example, with 100 frames and offset 20
    // the whole movie runs from -20 to 79; a stored from of -10 selects range choice 1.
    if (m_from > -m_zeroOffset || m_to < m_frameCount - m_zeroOffset - 1)
        m_rangeChoice = 1;
    // By default one file holds the whole movie, and always at least one frame.
    m_framesPerFile = std::max(m_frameCount, 1);
    // An extension missing from the filter gets index -1, which no nFilterIndex matches.
    m_aviIndex = FilterIndexOf(QStringLiteral("avi"));
    m_pviIndex = FilterIndexOf(QStringLiteral("pvi"));
    m_xmvIndex = FilterIndexOf(QStringLiteral("xmv"));
    m_bmpIndex = FilterIndexOf(QStringLiteral("bmp"));
    m_tifIndex = FilterIndexOf(QStringLiteral("tif"));
    m_jpgIndex = FilterIndexOf(QStringLiteral("jpg"));
    m_staleFiles.clear();
    // The host window is created once and reused across runs. The panel and options are rebuilt on
    // every run. If the panel fails, GetExtension returns null. If only the options fail, the
    // panel is kept without them.
    if (m_panelHome.GetSafeHwnd() ||
        m_panelHome.Create(nullptr, QString(), WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0)) {
        m_panel = std::make_unique<CSaveVideoPanelDlg>(this);
        if (!m_panel->Create(CSaveVideoPanelDlg::kTemplate, &m_panelHome)) {
            m_panel.reset();
        } else {
            m_options = std::make_unique<CSaveVideoOptionsDlg>(this);
            if (m_options->Create(CSaveVideoOptionsDlg::kTemplate, m_panel.get()))
                m_panel->PlaceOptions(m_options.get());
            else
                m_options.reset();
        }
    }
    // Both windows are destroyed and reset afterwards, so the next DoModal builds them fresh.
    const int result = CFileDialog::DoModal();
    if (m_options) {
        m_options->DestroyWindow();
        m_options.reset();
    }
    if (m_panel) {
        m_panel->DestroyWindow();
        m_panel.reset();
    }
    return result;
}

QWidget* CSaveVideoDlg::GetExtension() {
    return m_panel ? m_panel->GetQWidget() : nullptr;
}

QString CSaveVideoDlg::OnTypeChange(int index, const QString& typedName) {
    if (m_options)
        m_options->OnTypeChange();
    const QString extension = EntryExtension(index);
    // An empty return leaves the typed name as it is. This happens for a blank name or an entry
    // whose pattern is not "*.ext".
    if (typedName.trimmed().isEmpty() || extension.isEmpty())
        return {};
    const QString name = GetFileNameFromPath(typedName);
    const qsizetype dot = name.lastIndexOf('.');
    // The last extension is replaced: "clip.avi" becomes "clip.bmp" and "clip" becomes "clip.bmp".
    // A name whose only dot is its first character, such as ".x", keeps it and becomes ".x.bmp".
    return QStringLiteral("%1.%2").arg(
        dot > 0 ? typedName.left(typedName.size() - name.size() + dot) : typedName, extension);
}

int CSaveVideoDlg::FramesOfChoice() const {
    // The count is inclusive and never negative; from 10 to 5 gives 0.
    return m_rangeChoice == 1 ? std::max(m_to - m_from + 1, 0) : m_frameCount;
}

double CSaveVideoDlg::EstimateMegabytes() const {
    const int index = m_ofn.nFilterIndex;
    // Integer division: 100 frames with a step of 3 give 33.
    const int frames = m_batch ? m_framesPerFile : FramesOfChoice() / Step();
    // Kind 0 covers avi, pvi and any other entry.
    int kind = 0;
    if (index == m_bmpIndex)
        kind = 1;
    else if (index == m_tifIndex)
        kind = 2;
    else if (index == m_jpgIndex || index == m_xmvIndex)
        kind = 3;
    const int64_t bytes =
        CFrameSource::EstimateSaveSize(m_frameBytes, m_paletteEntries, frames, kind);
    if (bytes <= 0)
        return -1;
    // The size is rounded down to hundredths of a megabyte; 1000000 bytes give 0.95, and a
    // non-positive estimate gives -1.
    return std::floor(static_cast<double>(bytes) / 1048576.0 * 100.0) / 100.0;
}

int CSaveVideoDlg::FilterIndexOf(const QString& extension) const {
    const qsizetype at = m_patterns.indexOf(QStringLiteral("*.") + extension);
    // The index is 1-based to match nFilterIndex.
    return at < 0 ? -1 : static_cast<int>(at) + 1;
}

QString CSaveVideoDlg::EntryExtension(int index) const {
    if (index < 1 || index > m_patterns.size())
        return {};
    const QString& pattern = m_patterns[index - 1];
    return pattern.startsWith(QLatin1String("*.")) ? pattern.mid(2).toLower() : QString();
}

// TRUE keeps the dialog open and FALSE accepts the name.
BOOL CSaveVideoDlg::OnFileNameOK() {
    // The options as the panel holds them; a number outside its limits keeps the dialog open.
    if (m_options && !m_options->UpdateData(TRUE))
        return TRUE;
    m_savePath = GetPathName();
    m_staleFiles.clear();
    if (m_skipEnabled && m_skipCount != 0 &&
        AfxMessageBox(QStringLiteral("When the skip frame feature is used in saving,\nthe "
                                     "associated data, analysis, and notes will not be "
                                     "saved.\nContinue with save?"),
                      MB_YESNO | MB_ICONINFORMATION) == IDNO)
        return TRUE;
    // A typed extension of another entry makes that entry the type; a name without one of
    // the entries' extensions is of the type the dialog shows, and takes its extension.
    const int typed = FilterIndexOf(GetFileExtension(m_savePath).toLower());
    // For example, typing "a.bmp" while the avi entry shows switches the type to bmp.
    if (typed > 0 && typed != m_ofn.nFilterIndex)
        m_ofn.nFilterIndex = typed;
    const QString extension = EntryExtension(m_ofn.nFilterIndex);
    // A name without a known extension gets one: "clip" with tif showing becomes "clip.tif", and
    // "clip.txt" becomes "clip.txt.tif".
    if (typed <= 0) {
        const QString added = extension.isEmpty() ? m_defaultExtension : extension;
        if (!added.isEmpty())
            m_savePath += QLatin1Char('.') + added;
    }
    // A pvi batch is checked as a set of files, like an image sequence.
    if (IsSequenceExtension(extension) || extension == QLatin1String("pvi"))
        return CheckSet(extension);
    return CheckAvi(extension);
}

BOOL CSaveVideoDlg::CheckAvi(const QString& extension) {
    // The extension is appended again in case the path does not already end with it.
    if (!extension.isEmpty() &&
        !m_savePath.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
        m_savePath += QLatin1Char('.') + extension;
    // A file that does not exist yet is accepted without asking.
    if (!QFileInfo::exists(m_savePath))
        return FALSE;
    // A name containing '*' skips the in-use check.
    if (!GetFileNameFromPath(m_savePath).contains('*') && IsFileInUse(m_savePath)) {
        AfxMessageBox(QStringLiteral("Cannot overwrite a currently open AVI."), MB_ICONEXCLAMATION);
        return TRUE;
    }
    if (m_confirmOverwrite &&
        AfxMessageBox(m_savePath + QStringLiteral(" already exists.\nDo you want to replace it?"),
                      MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return TRUE;
    return FALSE;
}

BOOL CSaveVideoDlg::CheckSet(const QString& extension) {
    const bool batch = extension == QLatin1String("pvi");
    QString base;
    if (batch) {
        const qsizetype bracket = m_savePath.lastIndexOf('[');
        // The base is the path without its bracket part or ".pvi": "d/run[1of3].pvi" and
        // "d/run.pvi" both give "d/run".
        base = bracket >= 0 ? m_savePath.left(bracket)
                            : (m_savePath.endsWith(QLatin1String(".pvi"), Qt::CaseInsensitive)
                                   ? m_savePath.chopped(4)
                                   : m_savePath);
    } else {
        base = GetSequenceBaseName(m_savePath, false) + QLatin1Char('_');
    }
    const QString suffix = batch ? QStringLiteral("].pvi") : QLatin1Char('.') + extension;
    // This pattern appears only in the messages, for example "d/run[*].pvi".
    const QString pattern = batch ? base + QStringLiteral("[*].pvi") : base + '*' + suffix;
    // Only the bare name is used, because entryList returns names without a folder.
    const QString prefix = GetFileNameFromPath(batch ? base + '[' : base);
    // A base without a folder is searched for in the current directory.
    QDir folder(GetFolderFromPath(base).isEmpty() ? QStringLiteral(".") : GetFolderFromPath(base));
    QStringList existing;
    for (const QString& name : folder.entryList(QDir::Files)) {
        if (BelongsToSet(name, prefix, suffix, batch))
            existing.append(folder.filePath(name));
    }
    // With no existing set there is nothing to overwrite; at most the user is asked to confirm the
    // new sequence.
    if (existing.isEmpty()) {
        if (m_askBeforeNewSequence &&
            AfxMessageBox(QStringLiteral("Save as sequence ") + pattern + '?', MB_OKCANCEL) ==
                IDCANCEL)
            return TRUE;
        return FALSE;
    }
    for (const QString& file : existing) {
        // One file in use blocks the whole save.
        if (IsFileInUse(file)) {
            AfxMessageBox(QStringLiteral("Cannot overwrite a currently open file."),
                          MB_ICONEXCLAMATION);
            return TRUE;
        }
    }
    if (m_confirmOverwrite &&
        AfxMessageBox(QStringLiteral("The files ") + pattern +
                          QStringLiteral(" already exist.\nDo you want to overwrite these files?"),
                      MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return TRUE;
    // Deleted by the controller once the new set is complete, so that a failed save keeps them.
    m_staleFiles = existing;
    return FALSE;
}
