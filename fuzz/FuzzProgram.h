#pragma once

// The whole program in a fuzz target: started once per process as the user starts it, with its
// lock, desktop files and settings in a folder of its own; the views it shows; and the end of
// an input, which closes what the input opened and leaves the scratch folder to the next one.

#include "platform/framework/Wnd.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

class CDocument;
class CSpanrecApp;

// Started on the first call, never closed.
CSpanrecApp& FuzzProgram();

// The first view of type View the program shows, or null.
template <class View>
View* FuzzShownView() {
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* view = dynamic_cast<View*>(CWnd::FromWidget(widget)))
            return view;
    return nullptr;
}

// Closes project (when there is one), deletes what its windows left for deletion and removes
// the scratch folder's files that match patterns, so that no companion or member of this input
// is found beside the next one.
void FuzzCloseInput(CDocument* project, const QStringList& patterns);
