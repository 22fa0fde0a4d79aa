#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QPushButton;
class QTextBrowser;

// The tip of the day: the items of the local tips database one at a time, newest first. At most one is open.
class TForm_XT_Knows : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_XT_Knows(QWidget *parent = nullptr);

    QTextBrowser *RichEdit1;
    QCheckBox *CheckBox1;
    QPushButton *BitBtn2; // "下一条(&N)"
    QPushButton *BitBtn1; // "关闭(&C)"

    // The tips database next to the program (table knows: recid, content).
    static QString databasePath();
    // KnowsFlag of section Cfg in config.ini (1 when missing): whether the tip shows when the main window opens.
    static bool showAtStart();
    static void setShowAtStart(bool show);
    // Opens the window unless one is already open; returns the open one.
    static TForm_XT_Knows *open(QWidget *owner);

    int currentItem() const { return m_current; }
    const QStringList &items() const { return m_items; }
    void BitBtn2Click();
    // Opens a link of the text; only web addresses are opened.
    static bool openLink(const QUrl &url);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadItems();
    void showCurrent();

    QStringList m_items;
    int m_current = 0;
};
