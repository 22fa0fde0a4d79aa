#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QSet>

class ListView;
class QAction;
class QComboBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QToolButton;

// The toolbar's pictures: 47 of 16 by 16 pixels; a stored picture number is an index into them.
QList<QIcon> ToolbarPictures();

// The menu item of a component name among the menu bar's items, their items and those items' items; nullptr when
// none. `visible` (when given) tells whether the item and every menu holding it are visible.
QAction *FindMenuItem(const QMenuBar *menu, const QString &name, bool *visible = nullptr);

// Rebuilds the main window's toolbar from the operator's stored buttons: one button per stored command that his
// menu shows (disabled when its menu item is), one separator per stored separator. Without any the toolbar is
// hidden and a thin line stands in its place.
void BuildToolbar(QWidget *mainWindow);

// Joins the toolbar editor and the toolbar loader to the main menu's commands.
void registerToolbarForms();

// The picture chooser of a toolbar button ("修改图片").
class TForm_XT_Toolsbarconfig_Edit1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_XT_Toolsbarconfig_Edit1(QWidget *owner = nullptr);

    QComboBox *ComboBoxEx1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    QList<QIcon> PictureList; // set by the caller: the pictures to offer
    int CurrentPicture = -1; // set by the caller: the button's picture, -1 none
    int ChosenItem = -2; // read by the caller: the chosen line (0 = no picture), -2 when cancelled

    void OKClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
};

// The toolbar editor ("工具栏配置"): the commands of the menu on offer on the left, the operator's toolbar on the right
// (top = leftmost), at most 15 entries; saved whole on the server.
class TForm_XT_Toolsbarconfig : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QObject *SourceMenu READ sourceMenuObject WRITE setSourceMenuObject)
    Q_PROPERTY(QList<QIcon> SourceImages READ sourceImages WRITE setSourceImages)
    Q_PROPERTY(bool Saved MEMBER Saved)

public:
    static constexpr int largestCount = 15;
    static inline const QString separatorCaption = QStringLiteral("分隔符");
    static inline const QString separatorName = QStringLiteral("N0");
    static inline const QString limitText = QStringLiteral("当前工具按钮不能超过15个！");

    explicit TForm_XT_Toolsbarconfig(QWidget *owner = nullptr);

    QMenuBar *SourceMenu = nullptr; // set by the caller: the main window's menu
    QList<QIcon> SourceImages; // set by the caller: the main window's pictures
    bool Saved = false; // true once a save succeeded

    // Entries: caption, menu item name (hidden), picture (hidden, -1 none).
    ListView *ListView1; // on offer
    ListView *ListView2; // the toolbar
    QLabel *Label1;
    QToolButton *SpeedButton1;
    QToolButton *SpeedButton2;
    QToolButton *SpeedButton3;
    QToolButton *SpeedButton4;
    QToolButton *SpeedButton5;
    QPushButton *BitBtn1;
    QPushButton *BitBtn3;

    // The picture of an entry of a list, -1 none.
    static int picture(const ListView *list, int row);

    void SpeedButton1Click(); // add
    void SpeedButton2Click(); // remove
    void SpeedButton3Click(); // up
    void SpeedButton4Click(); // down
    void SpeedButton5Click(); // picture
    void BitBtn1Click(); // save
    // The end of a drag of the entry at `row` of `source`, dropped on `target` (nullptr: outside the lists) at
    // `targetRow`.
    void ListViewEndDrag(ListView *source, int row, ListView *target, int targetRow);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QObject *sourceMenuObject() const;
    void setSourceMenuObject(QObject *menu);
    QList<QIcon> sourceImages() const { return SourceImages; }
    void setSourceImages(const QList<QIcon> &images) { SourceImages = images; }
    void addEntry(ListView *list, int row, const QString &caption, const QString &name, int picture);
    void selected(ListView *list, int row);
    void disableCommands();
    void moveBy(int step);

    bool m_filled = false;
    QString m_caption; // the entry last selected in either list
    QString m_name;
    int m_index = -1;
    ListView *m_list = nullptr;
    int m_picture = -1; // the picture of the entry last selected in the toolbar list
    QSet<QString> m_marked; // menu items on the stored toolbar
};
