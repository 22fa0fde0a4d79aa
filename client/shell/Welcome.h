#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;
class QUrl;
class ShellCommands;

// "业务导航": the first MDI child of the main window. It writes its pages into the folder Mynavigation of the
// client's files and shows them: the eight section entries on the left, the chosen section on the right. The first
// section holds the reminder counts and the current bulletins, fetched anew each time it is shown; the links of
// the section pages run the main menu's commands, reminder links open their report.
class TForm_Welcome : public QWidget
{
    Q_OBJECT

public:
    explicit TForm_Welcome(QWidget *owner = nullptr);

    ShellCommands *MainWindowRef = nullptr;
    QString PageText; // the page built last

    QTextBrowser *LeftBrowser; // the entries (left.html)
    QTextBrowser *CppWebBrowser1; // the chosen section (the frame "rightFrame")

    // Writes top.html, left.html (with the operator's hide rights) and all.html and shows the first section.
    void FormCreate();
    // The navigation handler, for every link followed in either browser.
    void navigate(const QUrl &url);
    QString folder() const;

private:
    void showSection(int section);
    void buildReminderPage();
    void runAnchor(const QString &anchor);
    bool write(const QString &fileName, const QString &text);
};
