/*
 * Shows the program's prompts with Qt dialogs. A message box gets its icon and buttons from the
 * MB_ bits, and the button clicked is mapped back to an ID answer. A file dialog is built from the
 * framework's filter string and OFN_ flags, and its filterSelected signal is wired to typeChanged
 * and selectType. While the file dialog is up it holds the caller's extension panel, then gives it
 * back. Folder and colour choices use Qt's static dialogs, and each call returns only when its
 * dialog closes.
 */
#include "platform/framework/QtPrompter.h"

#include "platform/framework/FileDialog.h"
#include "platform/framework/FileFilter.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

// Any answer outside the seven IDs gives NoButton.
QMessageBox::StandardButton QtButton(int answer) {
    switch (answer) {
        case IDOK:
            return QMessageBox::Ok;
        case IDCANCEL:
            return QMessageBox::Cancel;
        case IDABORT:
            return QMessageBox::Abort;
        case IDRETRY:
            return QMessageBox::Retry;
        case IDIGNORE:
            return QMessageBox::Ignore;
        case IDYES:
            return QMessageBox::Yes;
        case IDNO:
            return QMessageBox::No;
        default:
            return QMessageBox::NoButton;
    }
}

// Only the icon bits count; an icon value outside these four shows no icon.
QMessageBox::Icon QtIcon(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONASTERISK:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

}  // namespace

int CQtPrompter::MessageBox(const MessageBoxPrompt& prompt) {
    QMessageBox box(QtIcon(prompt.type), prompt.caption, prompt.text, QMessageBox::NoButton,
                    prompt.owner);
    if (!prompt.detail.isEmpty())
        box.setDetailedText(prompt.detail);
    const std::vector<int> answers = MessageBoxButtons(prompt.type);
    for (int answer : answers)
        box.addButton(QtButton(answer));
    box.setDefaultButton(QtButton(MessageBoxDefaultAnswer(prompt.type)));
    // Escape answers Cancel where there is one, else the only button.
    for (int answer : answers) {
        if (answer == IDCANCEL || answers.size() == 1)
            box.setEscapeButton(QtButton(answer));
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // The clicked button is matched back to its answer; a box closed without a listed button
    // clicked answers IDCANCEL, even when it has no Cancel button.
    for (int answer : answers) {
        if (clicked && box.standardButton(clicked) == QtButton(answer))
            return answer;
    }
    return IDCANCEL;
}

FileDialogAnswer CQtPrompter::FileDialog(const FileDialogPrompt& prompt) {
    const CFileFilter filter(prompt.filter);
    QFileDialog dialog(prompt.owner, prompt.title, prompt.initialDir);
    // Qt's own dialog matches the filter patterns without regard to case.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(prompt.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (prompt.open) {
        // Multi-select wins over must-exist; AnyFile also takes typed names of files that do not
        // exist.
        dialog.setFileMode((prompt.flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                           : (prompt.flags & OFN_FILEMUSTEXIST)  ? QFileDialog::ExistingFile
                                                                 : QFileDialog::AnyFile);
    }
    // A save dialog asks before overwriting only when the caller set OFN_OVERWRITEPROMPT.
    if (!prompt.open && !(prompt.flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList nameFilters = filter.QtNameFilters();
    if (!nameFilters.isEmpty()) {
        dialog.setNameFilters(nameFilters);
        // An out-of-range index is clamped: 0 selects the first filter, and 5 with two filters
        // selects the second.
        const int index = std::clamp(prompt.filterIndex, 1, static_cast<int>(nameFilters.size()));
        dialog.selectNameFilter(nameFilters[index - 1]);
    }
    if (!prompt.fileName.isEmpty())
        dialog.selectFile(prompt.fileName);
    // The name box is looked up by Qt's internal object name and may be missing; typeChanged then
    // gets empty text.
    QLineEdit* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (prompt.typeChanged) {
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, &prompt, nameFilters, nameBox](const QString& chosen) {
                             // A filter text not in the list gives indexOf -1, so the index passed
                             // on is 0.
                             const int index = static_cast<int>(nameFilters.indexOf(chosen)) + 1;
                             const QString name =
                                 prompt.typeChanged(index, nameBox ? nameBox->text() : QString());
                             if (!name.isEmpty())
                                 dialog.selectFile(name);
                         });
    }
    if (prompt.selectType) {
        *prompt.selectType = [&dialog, nameFilters](int index) {
            if (index >= 1 && index <= nameFilters.size()) {
                dialog.selectNameFilter(nameFilters[index - 1]);
                // Emitting filterSelected makes a change made by the caller run the typeChanged
                // handler, as a pick by the user would.
                emit dialog.filterSelected(nameFilters[index - 1]);
            }
        };
    }
    // The parent is taken before the layout reparents the panel, so the panel can be put back
    // after the dialog closes.
    QWidget* extensionHome = prompt.extension ? prompt.extension->parentWidget() : nullptr;
    if (prompt.extension) {
        // The panel goes on a new row that spans every column of the grid.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(prompt.extension, grid->rowCount(), 0, 1, grid->columnCount());
        else if (dialog.layout())
            dialog.layout()->addWidget(prompt.extension);
        prompt.extension->show();
    }
    const int result = dialog.exec();
    // The function captured the dialog on this stack frame by reference, so it is emptied before
    // the dialog goes out of scope.
    if (prompt.selectType)
        *prompt.selectType = nullptr;
    if (prompt.extension) {
        prompt.extension->hide();
        prompt.extension->setParent(extensionHome);
    }
    FileDialogAnswer answer;
    if (result != QDialog::Accepted)
        return answer;
    answer.ok = true;
    answer.paths = dialog.selectedFiles();
    // With no filters the list is empty, and the index returned is -1 + 1 = 0.
    answer.filterIndex = static_cast<int>(nameFilters.indexOf(dialog.selectedNameFilter())) + 1;
    return answer;
}

std::optional<QString> CQtPrompter::BrowseForFolder(const FolderPrompt& prompt) {
    const QString folder =
        QFileDialog::getExistingDirectory(prompt.owner, prompt.title, prompt.initialDir);
    // Qt returns an empty path when the user cancels.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<COLORREF> CQtPrompter::ChooseColor(const ColorPrompt& prompt) {
    // The COLORREF is split into its red, green and blue bytes.
    const QColor initial(GetRValue(prompt.initial), GetGValue(prompt.initial),
                         GetBValue(prompt.initial));
    const QColor chosen = QColorDialog::getColor(initial, prompt.owner);
    // An invalid colour means the user cancelled.
    if (!chosen.isValid())
        return std::nullopt;
    return RGB(chosen.red(), chosen.green(), chosen.blue());
}
