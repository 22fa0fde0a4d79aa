/*
 * Builds, wires and resets the head boxes that several bill entry windows share, and handles their
 * keys, focus changes, closing and row deletion. A derived form first builds the groups of boxes
 * it wants, then lays them out with titleRow(), customerWithPicker() or a HeadGrid and calls
 * connectSharedBoxes(). From then on, events of the boxes arrive in eventFilter(), which hands
 * them to leaveBox() or enterPressed(). The first show calls startBill(). The state of
 * RadioButton2 decides in SetCustomerKind() whether a customer can be chosen.
 */
#include "templates/RegistrationForm.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/ClientSession.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"
#include "core/StaffPicking.h"
#include "core/Xt_datetime_select1.h"
#include "kit/DataSetModel.h"
#include "kit/DiscardQuestion.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

HeadGrid::HeadGrid(QWidget *panel) : m_panel(panel), m_grid(new QGridLayout(panel)) { }

// Each logical column takes two grid columns, label then box: column 1 puts its label in grid
// column 2 and its box in 3. The span counts grid columns, so a box in column 0 with span 3 covers
// 1 to 3 and leaves no room for column 1 in that row.
void HeadGrid::operator()(int row, int column, QLabel *label, QWidget *box, int span) const
{
    label->setParent(m_panel);
    label->setBuddy(box);
    m_grid->addWidget(label, row, column * 2, Qt::AlignRight);
    m_grid->addWidget(box, row, column * 2 + 1, 1, span);
}

// Creates no boxes, so the derived form must build them before anything here uses them. The main
// tab is kept for closeEvent(), where an empty one skips the tab update.
RegistrationForm::RegistrationForm(
    QWidget *owner, const QString &objectName, const QString &caption, const QString &mainTab)
    : QWidget(owner), m_mainTab(mainTab)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setMinimumSize(835, 500);
}

QString RegistrationForm::nowText()
{
    return QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
}

ListColumn RegistrationForm::tickColumn(const QString &title, const QString &field, int width)
{
    // The tick is drawn for a nonzero integer; null and text that is not a number convert to 0 and
    // show blank.
    return { title, field, width, Qt::AlignHCenter, ListColumn::SortBy::FieldType, {}, ListColumn::Editor::None, {},
        [](const QVariant &value) { return value.toInt() != 0 ? u"√"_s : QString(); } };
}

QToolButton *RegistrationForm::tool(QWidget *parent, const QString &text, const QString &name)
{
    QToolButton *button = toolButton(text, parent, name);
    button->setAccessibleName(text);
    return button;
}

QAction *RegistrationForm::menuItem(QMenu *menu, const QString &text, const QString &name)
{
    QAction *item = menu->addAction(text);
    item->setObjectName(name);
    return item;
}

void RegistrationForm::buildBillBoxes()
{
    BillDateTime = repairLookupBox(this, u"BillDateTime"_s, u"登记时间"_s);
    Edit1 = repairLineBox(this, u"Edit1"_s, u"单据编号"_s);
    EditOP = repairLineBox(this, u"EditOP"_s, u"制单人"_s);
    // Qt makes radio buttons with the same parent exclusive, so checking one unchecks the other.
    // Both must keep a common parent for that.
    RadioButton1 = named(new QRadioButton(u"正式客户"_s, this), u"RadioButton1"_s);
    RadioButton2 = named(new QRadioButton(u"临时客户"_s, this), u"RadioButton2"_s);
}

void RegistrationForm::buildCustomerBoxes()
{
    BoxCustomer = repairLookupBox(this, u"BoxCustomer"_s, u"客户名称"_s);
    SpBCustomer1 = tool(this, u"..."_s, u"SpBCustomer1"_s);
    SpBCustomer1->setToolTip(u"选择客户"_s);
    // Replaces the "..." that tool() has just set as the accessible name.
    SpBCustomer1->setAccessibleName(u"选择客户"_s);
    Edit7 = repairLineBox(this, u"Edit7"_s, u"联系人"_s);
    Edit8 = repairLineBox(this, u"Edit8"_s, u"联系电话"_s);
    Edit11 = repairLineBox(this, u"Edit11"_s, u"地址"_s);
    // The double click is caught in eventFilter(), so it works only once connectSharedBoxes() has
    // installed the filter.
    Edit11->setToolTip(u"双击选择地址"_s);
    Edit6 = repairLineBox(this, u"Edit6"_s, u"客户欠款"_s);
}

void RegistrationForm::buildAppointmentBoxes()
{
    StartOrder = repairLookupBox(this, u"StartOrder"_s, u"预约起始"_s);
    EndOrder = repairLookupBox(this, u"EndOrder"_s, u"预约截至"_s);
}

void RegistrationForm::buildBusinessBoxes()
{
    BoxDepartment = repairLookupBox(this, u"BoxDepartment"_s, u"业务部门"_s);
    BoxSalesman = repairLookupBox(this, u"BoxSalesman"_s, u"业务员"_s);
    Edit2 = repairLineBox(this, u"Edit2"_s, u"备注"_s);
}

// Needs buildBillBoxes() to have run. The returned layout has no parent yet; the caller must add
// it to one.
QHBoxLayout *RegistrationForm::titleRow(const QString &caption)
{
    auto *title = new QLabel(caption, this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setUnderline(true);
    title->setFont(bold);
    auto *top = new QHBoxLayout;
    top->addWidget(title);
    top->addWidget(RadioButton1);
    top->addWidget(RadioButton2);
    top->addStretch();
    for (const auto &[text, box] : std::initializer_list<std::pair<QString, QWidget *>> {
             { u"登记时间："_s, BillDateTime }, { u"单据编号："_s, Edit1 }, { u"制单人："_s, EditOP } }) {
        top->addWidget(captionFor(text, box, this));
        top->addWidget(box);
    }
    return top;
}

// The first pair whose source is the box wins: with A to B and B to C, box B moves the focus to C.
// False means that the box is not in the order. The targets must not be null.
bool RegistrationForm::moveFocusAlong(QObject *box, const QList<std::pair<QObject *, QWidget *>> &order)
{
    for (const auto &[from, to] : order) {
        if (from == box) {
            to->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

QWidget *RegistrationForm::customerWithPicker(QWidget *panel)
{
    auto *customer = new QWidget(panel);
    auto *row = new QHBoxLayout(customer);
    row->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the customer box all the spare width, while the picker button keeps
    // its own.
    row->addWidget(BoxCustomer, 1);
    row->addWidget(SpBCustomer1);
    return customer;
}

// Call it once, after the boxes are built: a second call would connect every signal twice. Entries
// of `more` are not checked for null, unlike the shared boxes.
void RegistrationForm::connectSharedBoxes(const QList<QWidget *> &more)
{
    for (QRadioButton *kind : { RadioButton1, RadioButton2 }) {
        connect(kind, &QRadioButton::toggled, this, [this](bool on) {
            // A switch toggles both buttons, one off and one on; reacting only to the one turned
            // on handles it once.
            if (on)
                SetCustomerKind();
        });
    }
    // A kind without a box of the template (a task has no appointment, debt or 引用单据) leaves it null.
    if (SpdOperator)
        connect(SpdOperator, &QToolButton::clicked, this, [this] { PopupBelow(SpdOperator, PopupMenu1); });
    for (LookupComboBox *date : { BillDateTime, StartOrder, EndOrder }) {
        if (date)
            connect(date, &LookupComboBox::dropDown, this, [this, date] { pickDateTime(date); });
    }
    for (QWidget *box : std::initializer_list<QWidget *> {
             BillDateTime, StartOrder, EndOrder, Edit1, EditOP, Edit7, Edit8, Edit11, Edit6, BoxBillType, Edit2 }) {
        if (box)
            box->installEventFilter(this);
    }
    for (QWidget *box : more)
        box->installEventFilter(this);
}

void RegistrationForm::clearSharedHead(int billNumberKind)
{
    RadioButton1->setChecked(true);
    // setChecked() emits nothing when RadioButton1 was already checked, so the customer state is
    // reset explicitly here.
    SetCustomerKind();
    Edit1->setText(CreateBillNo(billNumberKind, 0));
    BillDateTime->setEditText(nowText());
    for (QLineEdit *box : { Edit7, Edit8, Edit11, Edit2 })
        box->clear();
    clearDebtAndAppointment();
    EditOP->setText(Session().OperatorName);
    BoxCustomer->setFocus();
    // Places the cursor after the text without selecting it.
    BoxCustomer->lineEdit()->end(false);
}

void RegistrationForm::clearDebtAndAppointment()
{
    if (Edit6)
        Edit6->setText(u"0"_s);
    for (LookupComboBox *appointment : { StartOrder, EndOrder }) {
        if (appointment)
            appointment->setEditText(QString());
    }
}

// A temporary customer gets the fixed key 1 and name, with the choice disabled; a regular one
// starts from key 0 and no name.
void RegistrationForm::SetCustomerKind()
{
    const bool temporary = RadioButton2->isChecked();
    Lookups->set(HeadLookup::Customer, temporary ? 1 : 0, temporary ? u"临时客户"_s : QString());
    BoxCustomer->setEnabled(!temporary);
    setButtonFace(BoxCustomer, temporary);
    SpBCustomer1->setEnabled(!temporary);
    // The box is enabled before this point because a disabled widget cannot take the focus.
    // Returning here leaves the contact boxes as they are; clearSharedHead() empties them itself.
    if (!temporary) {
        BoxCustomer->setFocus();
        return;
    }
    for (QLineEdit *box : { Edit7, Edit8, Edit11 })
        box->clear();
    if (Edit6)
        Edit6->setText(u"0"_s);
    if (m_afterTemporaryCustomer)
        m_afterTemporaryCustomer->setFocus();
}

void RegistrationForm::pickDateTime(LookupComboBox *box)
{
    TForm_XT_DateTime_Select1 picker(this);
    picker.exec();
    // An empty result keeps the text the box had.
    if (!picker.ChosenDateTime.isEmpty())
        box->setEditText(picker.ChosenDateTime);
}

// Text that RepairDateTimeText() turns into nothing is replaced: the bill's time falls back to
// now, while an appointment, which may stay open, is blanked.
void RegistrationForm::leaveBox(QObject *box)
{
    if (box == BillDateTime && RepairDateTimeText(BillDateTime->currentText()).isEmpty())
        BillDateTime->setEditText(nowText());
    for (LookupComboBox *appointment : { StartOrder, EndOrder }) {
        if (appointment && box == appointment && RepairDateTimeText(appointment->currentText()).isEmpty())
            appointment->setEditText(QString());
    }
}

bool RegistrationForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (leavesBox(event))
            leaveBox(watched);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Tab is not consumed, so Qt still moves the focus after the lists are hidden. Enter is
        // swallowed only when enterPressed() handled it.
        if (key == Qt::Key_Tab)
            Lookups->hideLists();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && enterPressed(watched))
            return true;
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == Edit11) {
        SelectAddress(Edit11);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void RegistrationForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    // Set before startBill(), so a show event raised during it cannot start the bill again. Later
    // shows keep what was typed.
    m_shown = true;
    startBill();
}

void RegistrationForm::closeEvent(QCloseEvent *event)
{
    // The question comes before the tab update, so a refused close leaves both the window and its
    // tab untouched.
    if (!mayDiscardEntry(this, hasUnsavedInput())) {
        event->ignore();
        return;
    }
    if (!m_mainTab.isEmpty())
        SyncMainTab(0, m_mainTab);
    QWidget::closeEvent(event);
}

void RegistrationForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        closeForm();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RegistrationForm::closeForm()
{
    // Inside an MDI area the frame is closed; it closes its inner widget in turn, so closeEvent()
    // still asks and a refusal keeps the frame open.
    if (auto *window = qobject_cast<QMdiSubWindow *>(parentWidget()))
        window->close();
    else
        close();
}

// Gives nullptr when the current page is not itself a ListView, even if it contains one.
ListView *RegistrationForm::shownGrid() const
{
    return qobject_cast<ListView *>(PageControl1->currentWidget());
}

void RegistrationForm::SpBtDeleteClick()
{
    ListView *grid = shownGrid();
    const int row = grid->currentSourceRow();
    // Without a current row nothing is asked.
    if (row < 0 || !MessageBoxes::question(this, u"是否确定删除数据？"_s))
        return;
    // A row added here and deleted again is never sent.
    grid->rows()->deleteLoggedRow(row);
}

void RegistrationForm::deleteAllRows(ListView *grid)
{
    if (grid->rows()->rowCount() == 0 || !MessageBoxes::question(this, u"是否确定删除所有数据？"_s))
        return;
    grid->setUpdatesEnabled(false);
    // Rows go one by one through the logged delete, last first, so no remaining row changes its
    // index: three rows go as 2, 1, 0. Updates are off meanwhile to avoid repainting for each.
    while (grid->rows()->rowCount() > 0)
        grid->rows()->deleteLoggedRow(grid->rows()->rowCount() - 1);
    grid->setUpdatesEnabled(true);
}

// Returns the picked staff not yet in the rows and adds none itself. With ids 3 and 5 listed,
// picking 5, 7 and 7 returns 7 once. Nothing is returned when pickStaff() gave nothing; an empty
// list means that no one new was picked.
std::optional<QList<PickedStaff>> RegistrationForm::pickNewStaff(
    int role, const DataSetModel *rows, const QString &idField)
{
    const std::optional<QList<PickedStaff>> picked = pickStaff(this, role);
    if (!picked)
        return std::nullopt;
    QList<PickedStaff> added;
    for (const PickedStaff &staff : *picked) {
        bool listed = false;
        for (int row = 0; row < rows->rowCount() && !listed; ++row)
            listed = rows->value(row, idField).toInt() == staff.id;
        for (const PickedStaff &taken : std::as_const(added))
            listed = listed || taken.id == staff.id;
        if (!listed)
            added.append(staff);
    }
    return added;
}

// Shows only the first refusal, so the order of the checks sets their priority. All conditions are
// evaluated when the caller builds the list, so a later one cannot rely on an earlier one having
// passed.
bool RegistrationForm::refuseFirst(const QList<std::tuple<bool, QString, QWidget *>> &checks)
{
    for (const auto &[refused, message, focus] : checks) {
        if (!refused)
            continue;
        InfoBox(message);
        if (focus)
            focus->setFocus();
        return true;
    }
    return false;
}
