/*
 * Sends every prompt through one counting front: AfxPrompter returns a single CountingPrompter
 * that counts message boxes and forwards each prompt to the prompter in use. That prompter is the
 * one given to AfxSetPrompter, else a recording prompter when the log variable names a path, else
 * the Qt prompter. The helpers below derive a message box's buttons and default answer from its
 * type and describe prompts as records.
 */
#include "platform/framework/IPrompter.h"

#include "platform/framework/MessageBoxCount.h"
#include "platform/framework/QtPrompter.h"
#include "platform/framework/RecordingPrompter.h"

#include <QGuiApplication>

namespace {

// Not owned; null selects the fallback prompters.
IPrompter* s_prompter = nullptr;
QString s_appTitle;
int s_messageBoxes = 0;

IPrompter& CurrentPrompter() {
    if (s_prompter)
        return *s_prompter;
    // The variable is read once, on first use; the recorder or Qt prompter made then lasts for the
    // rest of the process.
    static const QString logPath = qEnvironmentVariable(kPromptLogVariable);
    if (!logPath.isEmpty()) {
        static CRecordingPrompter recorder(logPath);
        return recorder;
    }
    static CQtPrompter real;
    return real;
}

// Hands every prompt to the prompter in use, counting the message boxes on the way.
class CountingPrompter : public IPrompter {
public:
    int MessageBox(const MessageBoxPrompt& prompt) override {
        // Counted even when a prompter set by AfxSetPrompter answers.
        ++s_messageBoxes;
        return CurrentPrompter().MessageBox(prompt);
    }
    FileDialogAnswer FileDialog(const FileDialogPrompt& prompt) override {
        return CurrentPrompter().FileDialog(prompt);
    }
    std::optional<QString> BrowseForFolder(const FolderPrompt& prompt) override {
        return CurrentPrompter().BrowseForFolder(prompt);
    }
    std::optional<COLORREF> ChooseColor(const ColorPrompt& prompt) override {
        return CurrentPrompter().ChooseColor(prompt);
    }
};

}  // namespace

IPrompter& AfxPrompter() {
    static CountingPrompter counting;
    return counting;
}

int AfxMessageBoxCount() {
    return s_messageBoxes;
}

IPrompter* AfxSetPrompter(IPrompter* prompter) {
    IPrompter* previous = s_prompter;
    s_prompter = prompter;
    // The previous prompter is returned so the caller can restore it; passing nullptr goes back to
    // the fallbacks.
    return previous;
}

void AfxSetAppTitle(const QString& title) {
    s_appTitle = title;
}

QString AfxGetAppTitle() {
    if (!s_appTitle.isEmpty())
        return s_appTitle;
    // An empty title falls back to the application's display name.
    return QGuiApplication::applicationDisplayName();
}

int AfxMessageBox(const QString& text, UINT nType, const QString& detail) {
    return AfxPrompter().MessageBox(
        MessageBoxPrompt{text, AfxGetAppTitle(), nType, nullptr, detail});
}

QString AfxBrowseForFolder(const QString& title, QWidget* owner, const QString& initialDir) {
    // A cancelled choice gives an empty string.
    return AfxPrompter()
        .BrowseForFolder(FolderPrompt{title, initialDir, owner})
        .value_or(QString());
}

std::vector<int> MessageBoxButtons(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE:
            return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        default:
            return {IDOK};
    }
}

int MessageBoxDefaultAnswer(UINT type) {
    const std::vector<int> buttons = MessageBoxButtons(type);
    // The default-button bits shifted right by 8 give an index: index 2 on a yes/no/cancel box
    // answers IDCANCEL, while index 2 on a yes/no box falls back to IDYES.
    const size_t index = (type & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

RecordedPrompt Describe(const MessageBoxPrompt& prompt) {
    return {PromptKind::MessageBox, prompt.text, prompt.caption, prompt.type, prompt.detail};
}

RecordedPrompt Describe(const FileDialogPrompt& prompt) {
    return {prompt.open ? PromptKind::FileOpen : PromptKind::FileSave, prompt.title, QString(),
            prompt.flags, prompt.filter};
}

RecordedPrompt Describe(const FolderPrompt& prompt) {
    return {PromptKind::Folder, prompt.title, QString(), 0, prompt.initialDir};
}

RecordedPrompt Describe(const ColorPrompt& prompt) {
    // The colour is written as 0x and six zero-padded hex digits, so 255 becomes "0x0000ff".
    return {PromptKind::Color, QString(), QString(), 0,
            QStringLiteral("0x%1").arg(prompt.initial, 6, 16, QLatin1Char('0'))};
}

QString PromptKindName(PromptKind kind) {
    switch (kind) {
        case PromptKind::MessageBox:
            return QStringLiteral("MessageBox");
        case PromptKind::FileOpen:
            return QStringLiteral("FileOpen");
        case PromptKind::FileSave:
            return QStringLiteral("FileSave");
        case PromptKind::Folder:
            return QStringLiteral("Folder");
        case PromptKind::Color:
            return QStringLiteral("Color");
    }
    // Reached only for a value outside the enum, which gives an empty name.
    return {};
}
