#pragma once

#include <QDialog>
#include <QStringList>

#include <array>

class ListView;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

// The rights of one group as ticks per module, row and column: what is shown and ticked, what the server holds,
// and which cells differ. Only cells of the rights vocabulary ever hold a mark.
class RightsMarks
{
public:
    static constexpr int moduleCount = 24;
    static constexpr int columnLimit = 20;
    static constexpr int rowLimit = 100;

    // Empties every mark; nothing pending.
    void clear();
    // Marks the stored codes as granted; codes that name no cell of the vocabulary are skipped.
    void load(const QStringList &codes);
    bool isCell(int module, int column, int row) const;
    bool marked(int module, int column, int row) const;
    // Sets a cell's mark; a cell outside the vocabulary is left alone.
    void set(int module, int column, int row, bool granted);
    bool changed(int module, int column, int row) const;
    // The codes whose mark differs from the server's, granted (true) or withdrawn (false), in ascending order.
    QStringList pending(bool granted) const;
    bool hasChanges() const { return !pending(true).isEmpty() || !pending(false).isEmpty(); }
    // The server accepted the pending codes: they are now stored.
    void commit();

    static QString code(int module, int row, int column);

private:
    using Table = std::array<std::array<std::array<bool, rowLimit>, columnLimit>, moduleCount + 1>;
    Table m_current {};
    Table m_stored {};
};

// The rights-group editor ("权限组"): groups, the tick matrix of the chosen group per module, bulk ticks, and the
// save of the changed cells.
class TForm_XT_Authority : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_XT_Authority(QWidget *owner = nullptr);

    ListView *TreeView1; // groups: name, key
    ListView *TreeView2; // modules
    ListView *StringGrid1; // the overview (number, row) or a module's rows with a tick per right
    QToolButton *ToolButton1;
    QToolButton *ToolButton4;
    QToolButton *ToolButton2;
    QToolButton *ToolButton9;
    QMenu *PopupMenu1;
    QMenu *PopupMenu2;
    QAction *N1, *N2, *N3, *N15;
    QAction *N12, *N4, *N5, *N7, *N8, *N10, *N11;

    RightsMarks Marks;
    int CurrentGroupId = 0;
    int CurrentModule = 0; // 0: the overview is on screen
    int SelectedColumn = 0;
    int SelectedRow = 0;

    void LoadGroupList();
    // A click on a group: asks about pending changes, then loads the group's codes and shows the overview.
    void TreeView1Click();
    // A click on a module.
    void ShowModule(int module);
    void ShowOverview();
    // The press on the grid's current cell.
    void ToggleCell(int column, int row);
    void SetAllRights(bool granted);
    void SetRowRights(bool granted);
    void SetColumnRights(bool granted);
    // Sends the changed cells; true when the server accepted them.
    bool SaveRights();
    void SaveClick();
    void NewGroupClick();
    void RenameClick();
    void DeleteClick();
    void CopyClick();

    // Esc, "退出" and the close box: pending changes are offered for saving first.
    void reject() override;

    // Key of the group chosen in TreeView1, 0 for none.
    int selectedGroupId() const;

private:
    bool groupSelected();
    // Whether the chosen group is the one whose marks are loaded.
    bool loadedGroupSelected() const { return selectedGroupId() == CurrentGroupId; }
    void setCell(int column, int row, bool granted);
    int rowsShown() const;
    int columnsShown() const;
};

// Names a new group ("编辑权限") or renames one.
class TForm_XT_Authority_Edit1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_XT_Authority_Edit1(QWidget *owner = nullptr);

    QLineEdit *Edit1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QString SavedName;
    int GroupId = 0;
    int EditMode = 0; // 0 new group, 1 rename
    bool Confirmed = false;

    bool SaveGroupName();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    bool m_cancelled = false;
};

// Copies the rights of one group to another ("复制权限").
class TForm_XT_Authority_Edit2 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_XT_Authority_Edit2(QWidget *owner = nullptr);

    QComboBox *ComboBox2; // source
    QComboBox *ComboBox1; // target
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    bool CopyClick();
};

// "选择权限组": every group with a check box, for the staff editor to give a staff member his groups. After a
// confirmed showing the caller takes the ticked items: caption = group name, last column = group key.
class TForm_XT_Authority_Select1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_XT_Authority_Select1(QWidget *owner = nullptr);

    ListView *ListView1; // group (ticked to choose), description, key (hidden)
    QPushButton *SpBtAdd;
    QPushButton *SpBtEdit;
    QPushButton *SpBtClose;
    bool Confirmed = false;

    // Refills the list from the server; a failed query keeps the old items.
    void LoadGroupList();
    // A click on a column header: the first click sorts descending, every further click flips.
    void SortBy(int column);
    // The ticked groups: key and name.
    QList<QPair<int, QString>> Ticked() const;

protected:
    void showEvent(QShowEvent *event) override;
};
