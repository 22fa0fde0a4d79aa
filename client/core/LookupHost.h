#pragma once

#include <QComboBox>
#include <QList>
#include <QPointer>

#include <functional>

class LookupListFrame;
class TForm_AA_Tree_Select1;

// A combo box whose drop-down opens a lookup frame instead of its own list.
class LookupComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit LookupComboBox(QWidget *parent = nullptr);
    void showPopup() override { Q_EMIT dropDown(); }

Q_SIGNALS:
    void dropDown();
};

// What a host form's combo box looks up through a list frame.
struct LookupTarget
{
    LookupComboBox *combo = nullptr;
    QString table; // e.g. "aa_brand", "v_aa_company"
    QString keyField; // e.g. "brandid"
    QString baseCondition; // the whole list, e.g. "useflag=0", "customer=1"
    QString fields = QStringLiteral("*");
    QString orderBy = QStringLiteral("name asc");
    // The where text for a typed text (already quoted).
    std::function<QString(const QString &quoted)> filter;
    // Fills the host's boxes from the frame's current row; by default the combo shows the row's name.
    std::function<void(LookupListFrame *frame)> chosen;
    // Said when Enter finds no row to take (a typed text that names nothing); the focus then stays in the combo box.
    // Without it the frame is hidden and the focus moves on.
    QString emptyMessage = {};
    int widthFactor = 1; // 2 for the partner boxes of the two-column list
    bool openAbove = false; // for a combo near the bottom of its form
    int chosenId = 0; // the key of the chosen entry, 0 for none
    // Where the focus goes after a row was taken or an empty list closed; without it, the next box in tab order.
    std::function<void()> moveOn = {};
    // Enter on an empty list keeps the list open and the focus in the combo box, without a message.
    bool stayWhenEmpty = false;
    // Where the focus goes after an empty list closed without a message, when not where moveOn takes it.
    std::function<void()> moveOnWhenEmpty = {};
};

// Where texts of the typed filters: dictionaries by name and spell code, customers by name, spell code, code,
// address and phone, and so the partners of a role (its flag's column, e.g. "shop").
QString DictionaryFilter(const QString &quoted);
QString CustomerFilter(const QString &quoted);
QString PartnerFilter(const QString &quoted, const QString &role);

// The host side of a list frame: places it under the combo box it serves, toggles it on the drop-down, reloads it
// as the operator types, moves its current row with Up and Down, takes the current row with Enter or a click, and
// hides it on a mouse click anywhere else in the application.
class LookupHost : public QObject
{
    Q_OBJECT

public:
    LookupHost(LookupListFrame *frame, QObject *parent = nullptr);
    ~LookupHost() override;

    LookupListFrame *frame() const;
    // Serves one more combo box; returns its index.
    int addTarget(LookupTarget target);
    LookupTarget &target(int index) { return m_targets[index]; }

    void dropDown(int index);
    void textTyped(int index, const QString &text);
    // Takes the frame's current row for the combo box shown last.
    void choose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(const LookupTarget &target);
    void moveFocusOn(const LookupTarget &target);
    // Fills the target from the frame's current row.
    void takeCurrentRow(LookupTarget &target);
    // Leaving a box by Tab or a click keeps a typed text that names a listed entry exactly, as Enter keeps it.
    void takeExactMatch(int index);
    int targetOf(QObject *object) const;

    QPointer<LookupListFrame> m_frame;
    QList<LookupTarget> m_targets;
    int m_active = -1;
};

// The host side of the category tree picker: toggles the tree under its combo box, takes a node on a double click
// (the node "全部" empties the combo box), hides it on a click elsewhere and empties a combo left without a
// category.
class TreeLookupHost : public QObject
{
    Q_OBJECT

public:
    TreeLookupHost(TForm_AA_Tree_Select1 *frame, LookupComboBox *combo, QObject *parent = nullptr);
    ~TreeLookupHost() override;

    int chosenId() const { return m_chosenId; }
    void setChosenId(int id) { m_chosenId = id; }
    void place();
    // Takes the node of the key (0: "全部", no category).
    void choose(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<TForm_AA_Tree_Select1> m_frame;
    QPointer<LookupComboBox> m_combo;
    int m_chosenId = 0;
};
