#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>

class QAction;
class QFrame;
class QLabel;
class QMenuBar;
class QToolBar;

// The parts of the main window that the administration commands fill: the operator's toolbar and the status
// panels. The main window implements it, so those commands need not include the main window.
class ShellWindow
{
public:
    struct Toolbar
    {
        QMenuBar *menu;
        QToolBar *bar;
        QWidget *band; // shown when the toolbar has entries
        QFrame *line; // shown in its place when it has none
        const QList<QIcon> &pictures;
        std::array<QPointer<QAction>, 32> &buttons; // the buttons of the last build, by position
    };

    virtual ~ShellWindow() = default;
    virtual Toolbar toolbar() = 0;
    virtual QLabel *statusPanel(int index) const = 0;

    // The shell window behind a main window widget, nullptr for any other widget.
    static ShellWindow *of(QWidget *mainWindow) { return dynamic_cast<ShellWindow *>(mainWindow); }
};
