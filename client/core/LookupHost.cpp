/*
 * Connects editable combo boxes to the drop-down frames that list their entries. Both hosts
 * install a filter on the whole application, through which they see clicks, keys and focus changes
 * before the widgets do. A LookupHost shares one list frame among several targets: dropDown and
 * textTyped make a target the active one and load its rows, and choosing a row or matching a typed
 * text relies on the frame still holding that target's rows. The chosen key is cleared by typing
 * and set by taking a row, with 0 standing for no choice. TreeLookupHost follows the same pattern
 * for one combo box and a tree.
 */
#include "core/LookupHost.h"

#include "core/Aa_tree_select1.h"
#include "core/LookupFrame.h"
#include "core/SharedFunctions.h"
#include "kit/TreeView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace {
// A mouse button message for a widget (the window system's window sees it first, and is no widget).
bool isMouseButton(const QObject *receiver, QEvent::Type type)
{
    // Without this test a press would first arrive for the window object, count as outside the
    // list and hide the frame before the widget under the mouse was known.
    if (!receiver->isWidgetType())
        return false;
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
        || type == QEvent::NonClientAreaMouseButtonPress || type == QEvent::NonClientAreaMouseButtonDblClick;
}

// The area counts as inside itself; a null area or an object that is no widget counts as outside.
bool within(QObject *object, const QWidget *area)
{
    auto *widget = qobject_cast<QWidget *>(object);
    return widget && area && (widget == area || area->isAncestorOf(widget));
}

bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Places a frame under (or above) a combo box, in the frame's parent's coordinates; a frame wider than the room on
// the combo box's right is moved left so that it ends at the right edge of its window and of the screen (and is no
// wider than they are).
void placeUnder(QWidget *frame, const QComboBox *combo, int width, bool above)
{
    const QWidget *parent = frame->parentWidget();
    const QPoint global = combo->mapToGlobal(QPoint(0, 0));
    const QPoint origin = parent ? parent->mapFromGlobal(global) : global;
    // The frame overlaps the combo box by one pixel in either direction, so their border lines
    // fall together.
    const int top = above ? origin.y() - frame->height() + 1 : origin.y() + combo->height() - 1;
    const QScreen *screen = combo->screen();
    // The screen's right edge is converted to the parent's coordinates; the 1 is added because
    // QRect::right() names the last pixel inside.
    int right = screen ? screen->availableGeometry().right() + 1 - global.x() + origin.x() : origin.x() + width;
    if (parent)
        right = qMin(right, parent->width());
    width = qMin(width, right);
    // The left edge moves only as far as needed. With the combo box at x 300, a width of 361 and a
    // limit of 500, the frame starts at 139 and ends at 500.
    frame->setGeometry(qMax(0, qMin(origin.x(), right - width)), top, width, frame->height());
    frame->raise();
}

// Moves the focus to the next box of the window after `from` (and its own parts) in tab order.
void focusNext(QWidget *from)
{
    if (!from)
        return;
    // The focus chain is a ring, so coming back to the start ends the search, and the focus then
    // stays where it is. Widgets with a focus proxy are passed over because they hand their focus
    // to another widget.
    for (QWidget *next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
        if (from->isAncestorOf(next) || next->window() != from->window() || next->focusProxy())
            continue;
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}
}

// Being editable gives the box the line edit whose textEdited signal the hosts connect to, so this
// must happen before a host takes the box on. NoInsert keeps typed texts out of the box's own
// list.
LookupComboBox::LookupComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

QString DictionaryFilter(const QString &quoted)
{
    return u"useflag=0 and (name like '%"_s + quoted + u"%' or namecode like '%"_s + quoted + u"%')"_s;
}

QString CustomerFilter(const QString &quoted)
{
    return PartnerFilter(quoted, u"customer"_s);
}

// The brackets make the role condition apply to every alternative, since "and" binds tighter than
// "or" in SQL. The joined columns find a text that runs from the end of a name or code into the
// phone number. Both arguments go into the text unchanged, so the first must already be quoted and
// the role must be a column name.
QString PartnerFilter(const QString &quoted, const QString &role)
{
    const QString like = u" like '%"_s + quoted + u"%'"_s;
    return u"(name"_s + like + u" or namecode"_s + like + u" or tablecode"_s + like + u" or adr"_s + like
        + u" or phone"_s + like + u" or name+phone"_s + like + u" or namecode+phone"_s + like + u") and "_s + role
        + u"=1"_s;
}

LookupListFrame *LookupHost::frame() const
{
    return m_frame;
}

LookupHost::LookupHost(LookupListFrame *frame, QObject *parent) : QObject(parent), m_frame(frame)
{
    qApp->installEventFilter(this);
    connect(frame->DBGridEh1, &QTableView::clicked, this, [this] { choose(); });
}

LookupHost::~LookupHost()
{
    qApp->removeEventFilter(this);
}

// The connections capture the index and not a reference, because appending a further target may
// move the list's elements. The same holds for references got from target(). textEdited reports
// the user's typing only, so filling the box from code does not start a search.
int LookupHost::addTarget(LookupTarget target)
{
    LookupComboBox *combo = target.combo;
    const int index = int(m_targets.size());
    m_targets.append(std::move(target));
    connect(combo, &LookupComboBox::dropDown, this, [this, index] { dropDown(index); });
    if (QLineEdit *edit = combo->lineEdit())
        connect(edit, &QLineEdit::textEdited, this, [this, index](const QString &text) { textTyped(index, text); });
    return index;
}

void LookupHost::place(const LookupTarget &target)
{
    placeUnder(m_frame, target.combo, target.combo->width() * target.widthFactor + 1, target.openAbove);
}

// A second drop-down of the same box closes the list, while a drop-down of another box moves the
// shared frame there and reloads it.
void LookupHost::dropDown(int index)
{
    LookupTarget &target = m_targets[index];
    if (m_frame->isVisible() && m_active == index) {
        m_frame->hide();
        return;
    }
    m_active = index;
    QString where = target.baseCondition;
    // With an entry already chosen the list is narrowed to it: "useflag=0" with key field brandid
    // and chosenId 7 becomes "useflag=0 and brandid=7".
    if (target.chosenId != 0)
        where += (where.isEmpty() ? QString() : u" and "_s) + target.keyField + u'=' + QString::number(target.chosenId);
    place(target);
    m_frame->LoadData(target.table, target.keyField, target.fields, target.orderBy, where);
    m_frame->show();
    target.combo->setFocus();
    if (QLineEdit *edit = target.combo->lineEdit())
        edit->end(false);
}

void LookupHost::textTyped(int index, const QString &text)
{
    LookupTarget &target = m_targets[index];
    m_active = index;
    const QString quoted = QuoteLike(text);
    place(target);
    m_frame->show();
    // An emptied box, or a target without a filter, lists everything under the base condition.
    const QString where = text.isEmpty() || !target.filter ? target.baseCondition : target.filter(quoted);
    m_frame->LoadData(target.table, target.keyField, target.fields, target.orderBy, where);
    // The edited text no longer stands for the entry taken before, so its key is dropped until a
    // row is taken again.
    target.chosenId = 0;
}

void LookupHost::moveFocusOn(const LookupTarget &target)
{
    if (target.moveOn)
        target.moveOn();
    else
        focusNext(target.combo);
}

// Without a row to take, a message comes first, then stayWhenEmpty; both leave the list open and
// the focus in the box. Only when neither is set does the frame close and the focus move on.
void LookupHost::choose()
{
    if (m_active < 0)
        return;
    LookupTarget &target = m_targets[m_active];
    if (m_frame->ClientDataSet1().isEmpty() || m_frame->currentRow() < 0) {
        if (!target.emptyMessage.isEmpty()) {
            InfoBox(target.emptyMessage);
            target.combo->setFocus();
            return;
        }
        if (target.stayWhenEmpty) {
            target.combo->setFocus();
            return;
        }
        m_frame->hide();
        if (target.moveOnWhenEmpty)
            target.moveOnWhenEmpty();
        else
            moveFocusOn(target);
        return;
    }
    // The row is taken before the focus moves. Leaving the box triggers takeExactMatch, which does
    // nothing once chosenId is not 0.
    takeCurrentRow(target);
    m_frame->hide();
    moveFocusOn(target);
}

// A missing or non-numeric key becomes 0, which counts as no choice. chosenId is set before the
// chosen callback runs, so the callback can already read it.
void LookupHost::takeCurrentRow(LookupTarget &target)
{
    target.chosenId = m_frame->currentValue(target.keyField).toInt();
    if (target.chosen) {
        target.chosen(m_frame);
    } else {
        const QString name = m_frame->currentValue(u"name"_s).toString();
        if (QLineEdit *edit = target.combo->lineEdit())
            edit->setText(name);
        else
            target.combo->setCurrentText(name);
    }
}

// Runs only while the frame's rows still belong to this box, which m_active tells; hiding the
// frame does not clear them. The comparison ignores outer spaces but not case, and the first of
// several equal names is taken.
void LookupHost::takeExactMatch(int index)
{
    LookupTarget &target = m_targets[index];
    const QString text = target.combo->currentText().trimmed();
    if (target.chosenId != 0 || text.isEmpty() || m_active != index)
        return;
    const DataSet &rows = m_frame->ClientDataSet1();
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.value(row, u"name"_s).toString().trimmed() == text) {
            m_frame->setCurrentRow(row);
            takeCurrentRow(target);
            return;
        }
    }
}

int LookupHost::targetOf(QObject *object) const
{
    for (int i = 0; i < m_targets.size(); ++i) {
        if (within(object, m_targets.at(i).combo))
            return i;
    }
    return -1;
}

bool LookupHost::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_frame)
        return false;
    if (isMouseButton(watched, event->type())) {
        if (m_frame->isVisible() && !within(watched, m_frame->DBGridEh1)) {
            const int target = targetOf(watched);
            // A press on the box that has the focus leaves the list open, because hiding it here
            // would make the drop-down that follows open it again instead of closing it.
            if (target < 0 || !m_targets.at(target).combo->hasFocus())
                m_frame->hide();
        }
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        // Seen before the form's own handling of the box, which empties a box left without a chosen entry.
        const int index = targetOf(watched);
        if (index >= 0 && watched == m_targets.at(index).combo)
            takeExactMatch(index);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_frame->DBGridEh1) {
        if (isEnter(key)) {
            choose();
            return true;
        }
        return false;
    }
    const int index = targetOf(watched);
    if (index < 0)
        return false;
    // The window system hands keys to the combo box (its line edit's focus proxy), which passes them on to the line
    // edit directly; a key sent to the line edit goes on to the combo box when the line edit ignores it. Every key
    // taken here is consumed, so each is taken once.
    if (isEnter(key)) {
        // Enter takes a row only when the open list serves this box; otherwise it just moves the
        // focus on, like a plain form field.
        if (m_frame->isVisible() && m_active == index)
            choose();
        else
            moveFocusOn(m_targets.at(index));
        return true;
    }
    // With the list closed or serving another box, the arrows pass through to the combo box.
    if (m_frame->isVisible() && m_active == index && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
        m_frame->moveCurrent(key->key() == Qt::Key_Down ? 1 : -1);
        return true;
    }
    return false;
}

TreeLookupHost::TreeLookupHost(TForm_AA_Tree_Select1 *frame, LookupComboBox *combo, QObject *parent)
    : QObject(parent), m_frame(frame), m_combo(combo)
{
    qApp->installEventFilter(this);
    connect(combo, &LookupComboBox::dropDown, this, [this] {
        if (m_frame->isVisible()) {
            m_frame->hide();
            return;
        }
        place();
        m_frame->show();
    });
    if (QLineEdit *edit = combo->lineEdit()) {
        // Typing drops the chosen node and opens the tree, but does not filter its nodes.
        connect(edit, &QLineEdit::textEdited, this, [this] {
            m_chosenId = 0;
            place();
            m_frame->show();
        });
    }
    connect(frame->TreeView1, &TreeView::keyActivated, this, &TreeLookupHost::choose);
}

TreeLookupHost::~TreeLookupHost()
{
    qApp->removeEventFilter(this);
}

void TreeLookupHost::place()
{
    // placeUnder keeps the height it finds, so the height is set first; the width comes from the
    // combo box.
    m_frame->resize(m_frame->width(), 100);
    placeUnder(m_frame, m_combo, m_combo->width() + 1, false);
}

// A key without a node changes nothing and leaves the tree open. Keys of 0 or below are stored as
// 0 and empty the box, so a key of -1 counts as no category.
void TreeLookupHost::choose(int key)
{
    const QModelIndex node = m_frame->TreeView1->nodes()->indexOf(key);
    if (!node.isValid())
        return;
    m_chosenId = qMax(0, key);
    m_combo->setEditText(m_chosenId == 0 ? QString() : node.data().toString());
    m_frame->hide();
    focusNext(m_combo);
}

bool TreeLookupHost::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_frame || !m_combo)
        return false;
    if (isMouseButton(watched, event->type())) {
        if (m_frame->isVisible() && !within(watched, m_frame) && !(within(watched, m_combo) && m_combo->hasFocus()))
            m_frame->hide();
    } else if (event->type() == QEvent::KeyPress && watched == m_combo->lineEdit()
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        m_frame->hide();
    } else if (event->type() == QEvent::FocusOut && watched == m_combo && m_chosenId == 0 && !m_frame->isVisible()) {
        // The text is kept while the tree is open, since a click into the tree can take the focus
        // from the box before a node is chosen.
        m_combo->setEditText(QString());
    }
    return false;
}
