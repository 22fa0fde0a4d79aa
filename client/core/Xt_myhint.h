#pragma once

#include <QProgressBar>
#include <QWidget>

class QLabel;

// The rounded, borderless blue window of the wait and progress windows: 350 by 150, centred on the desktop.
class RoundedHintWindow : public QWidget
{
    Q_OBJECT

public:
    RoundedHintWindow(const QString &caption, const QString &text, QWidget *parent = nullptr);

    QLabel *StaticText1;

    // Shows the window and draws it at once, before a blocking call starts.
    void showNow();

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// The client's own wait window (the server window has one of the same name).
namespace Client {
// The wait window that lists and reports show while a server call runs.
class TForm_XT_MyHint : public RoundedHintWindow
{
    Q_OBJECT

public:
    explicit TForm_XT_MyHint(QWidget *parent = nullptr);
};
}

// The progress window of batch actions.
class TForm_Importprocess : public RoundedHintWindow
{
    Q_OBJECT

public:
    explicit TForm_Importprocess(QWidget *parent = nullptr);

    QProgressBar *ProgressBar1;

    // Shows the window with an empty bar for `rows` rows.
    void start(int rows);
    // Advances the bar by one row.
    void step();
};

// Holds the image lists that the list and tree views of other forms use; never shown.
class TForm_XT_ShareControl : public QObject
{
    Q_OBJECT

public:
    explicit TForm_XT_ShareControl(QObject *parent = nullptr);

    QSize ImgBasicGrid_20 { 20, 20 }; // no pictures: gives list rows their 20-pixel height
    QList<QIcon> ImgBillState1; // 20 by 20
    QList<QIcon> ImgTree; // 16 by 16
};

extern Client::TForm_XT_MyHint *Form_XT_MyHint;

// Shows the wait window while it lives, around a server call that may take long; the shared windows are made at the
// first use.
class WaitWindowShown
{
public:
    WaitWindowShown();
    ~WaitWindowShown();
    WaitWindowShown(const WaitWindowShown &) = delete;
    WaitWindowShown &operator=(const WaitWindowShown &) = delete;
};
extern TForm_XT_ShareControl *Form_XT_ShareControl;
extern TForm_Importprocess *Form_Importprocess;

// Creates the wait window, the image-list holder and the progress window (in this order) once, after the first
// successful login; they live until the program ends.
void CreateSharedWindows();
