/*
 * Runs a bill form with a head and line grids, either for entering new bills or for editing a
 * stored one. The declaration given to the constructor sets the grids, keys and rules, while
 * headFields, checks and nextAfter supply the head. The first show starts an empty bill or loads
 * BillId. Line changes are logged by the grids' row models, and SaveBill sends the head and those
 * logs as one AA_EditBill request. m_entryStart holds the entry state after clearing, loading or
 * saving, and closing compares with it before discarding anything.
 */
#include "templates/BillEntryForm.h"

#include "kit/CellButtons.h"
#include "kit/DiscardQuestion.h"
#include "kit/EditableCellPainter.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "Money.h"
#include "WireReplies.h"
#include "WireRequests.h"
#include "core/Aa_barcode_input.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/CollectDelta.h"
#include "core/Picking.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "templates/Rp_repair_edit_boxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaObject>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Column numbers of the rights; rightOf appends them as two digits to the declaration's rights
// row.
enum EntryRight { NewBillRight = 3, EditRight = 4, PrintRight = 6, EntryAuditRight = 7 };

// An invalid date would come out as two bare quotes. headFieldLeftOut and changedLiteral catch an
// empty date before it gets here.
QString dateLiteral(const QDate &date)
{
    return u'\'' + date.toString(u"yyyy-MM-dd"_s) + u'\'';
}

// A number box's text as the save writes it: the number it reads, 0 for a text that reads as none.
QString numberLiteral(const QString &text)
{
    return Money::parse(text.trimmed()).value_or(Money()).toString();
}

QDate loadedDate(const QVariant &value)
{
    // The first ten characters hold the date, so 2024-03-05T00:00:00 reads as 2024-03-05. Null
    // gives a null date, which equals that of an emptied box and so counts as unchanged.
    return value.isNull() ? QDate() : QDate::fromString(value.toString().left(10), u"yyyy-MM-dd"_s);
}

// Whether a head field differs from the bill as loaded: ids, codes and numbers by value, dates as dates.
bool differs(const BillHeadField &field, const QVariant &loaded)
{
    // A field's own comparison goes first and replaces the one by kind.
    if (field.differsFrom)
        return field.differsFrom(loaded);
    const QVariant value = field.value();
    switch (field.kind) {
    case HeadValue::Code:
    case HeadValue::Id:
        return value.toInt() != loaded.toInt();
    case HeadValue::Text:
        // Null and empty text count as the same, so an untouched empty box does not become a
        // change.
        return value.toString() != (loaded.isNull() ? QString() : loaded.toString());
    case HeadValue::Number:
        // Both sides are compared as amounts, so a different spelling of the same number is no
        // change; text that is no number counts as 0.
        return Money::parse(value.toString().trimmed()).value_or(Money()) != amountOf(loaded);
    case HeadValue::Date:
        return value.toDate() != loadedDate(loaded);
    }
    return false;
}

// The colours of a line grid: the cells the operator changes in some way (typing, a cell button, a double click on a
// flag the grid shows as "√") are the changeable ones; the current cell of a button column shows its button.
class LineCellPainter : public EditableCellPainter
{
public:
    using ColumnRule = EditableCellPainter::ColumnRule;

    // The second rule is the exact opposite of the first, so a column is either changeable or not.
    // The lambdas copy the grid pointer and the button rule because they outlive the constructor's
    // parameters, and m_hasButton is not yet built while the base class is.
    LineCellPainter(const ListView *grid, const ColumnRule &hasButton)
        : EditableCellPainter(
            grid, [=](int column) { return changeable(grid, column) || hasButton(column); },
            [=](int column) { return !changeable(grid, column) && !hasButton(column); }),
          m_hasButton(hasButton)
    {
    }

    void paintOver(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index == grid()->currentIndex() && m_hasButton(index.column()))
            CellButtons::paint(painter, option.rect, grid());
    }

private:
    static bool changeable(const ListView *grid, int column)
    {
        const ListColumn declared = grid->rows()->columnDeclarations().value(column);
        return declared.editable() || declared.shownAs;
    }

    ColumnRule m_hasButton;
};

// A changed field as the editor writes it: a cleared id or date as null.
QString changedLiteral(const BillHeadField &field)
{
    const QVariant value = field.value();
    if ((field.kind == HeadValue::Id && value.toInt() == 0) || (field.kind == HeadValue::Date && value.isNull()))
        return u"null"_s;
    return headFieldLiteral(field);
}
} // namespace

// Gives the SQL text of a field by its kind. An empty id comes out as 0 here; callers that want it
// left out or null test for that first.
QString headFieldLiteral(const BillHeadField &field)
{
    const QVariant value = field.value();
    switch (field.kind) {
    case HeadValue::Code:
    case HeadValue::Id:
        return QString::number(value.toInt());
    case HeadValue::Text:
        return u'\'' + QuoteSql(value.toString()) + u'\'';
    case HeadValue::Number:
        return numberLiteral(value.toString());
    case HeadValue::Date:
        return dateLiteral(value.toDate());
    }
    return {};
}

QString headText(const DataSet &head, const QString &field)
{
    const QVariant value = head.value(0, field);
    return value.isNull() ? QString() : value.toString();
}

// Tells which fields a new bill does not write. An empty id, text or date is dropped, but a code
// or number of 0 is a value and stays unless the field's own leftOut rule says otherwise.
bool headFieldLeftOut(const BillHeadField &field)
{
    const QVariant value = field.value();
    const bool empty = (field.kind == HeadValue::Id && value.toInt() == 0)
        || (field.kind == HeadValue::Text && value.toString().isEmpty())
        || (field.kind == HeadValue::Date && value.isNull());
    return empty || (field.leftOut && field.leftOut());
}

// Groups several line changes into one refresh. Guards may be nested: m_appending goes 0, 1, 2 and
// back, and just the outermost one stops and restarts the painting of the grids.
BillEntryForm::LineAppend::LineAppend(BillEntryForm *form) : m_form(form)
{
    if (m_form->m_appending++ == 0) {
        for (ListView *grid : std::as_const(m_form->m_grids))
            grid->setUpdatesEnabled(false);
    }
}

BillEntryForm::LineAppend::~LineAppend()
{
    // Painting is switched on again before linesChanged, which runs once for the whole group
    // however many lines were added.
    if (--m_form->m_appending == 0) {
        for (ListView *grid : std::as_const(m_form->m_grids))
            grid->setUpdatesEnabled(true);
        m_form->linesChanged();
    }
}

// Builds the parts but leaves placing them to gridsArea and bottomBar. The head is not filled here
// either; that waits for the first showEvent, when the form is fully constructed and BillId can be
// set.
BillEntryForm::BillEntryForm(QWidget *owner, BillEntryDeclaration declaration, Mode mode)
    : QDialog(owner), PrintVoucher(RunPrint), m_declaration(std::move(declaration)), m_mode(mode)
{
    const bool entry = mode == Mode::Entry;
    setObjectName(entry ? m_declaration.objectName : m_declaration.editObjectName);
    setWindowTitle(entry ? m_declaration.caption : u"修改单据"_s);
    // An entry form is deleted on closing. An edit form is not, so Saved can still be read
    // afterwards.
    if (entry)
        setAttribute(Qt::WA_DeleteOnClose);
    m_layout = new QVBoxLayout(this);
    SpBtAdd = toolButton(u"新增"_s, this, u"SpBtAdd"_s);
    SpBtDelete = toolButton(u"删除"_s, this, u"SpBtDelete"_s);
    PageControl1 = named(new QTabWidget(this), u"PageControl1"_s);
    PageControl1->setAccessibleName(u"单据明细"_s);
    for (const BillLineGrid &declared : m_declaration.grids)
        buildGrid(declared);
    CheckBox1 = named(new QCheckBox(u"打印单据"_s, this), u"CheckBox1"_s);
    BitBtn4 = plainButton(u"新单(&N)"_s, this, u"BitBtn4"_s);
    BitBtn1 = plainButton(entry ? u"保存新增(&S)"_s : u"保存(&S)"_s, this, u"BitBtn1"_s);
    BitBtn2 = plainButton(u"审核(&O)"_s, this, u"BitBtn2"_s);
    BitBtn3 = plainButton(u"退出(&C)"_s, this, u"BitBtn3"_s);
    // The accessible names are the captions without the shortcut mark: 保存(&S) becomes 保存(S).
    for (QAbstractButton *button :
        std::initializer_list<QAbstractButton *> { CheckBox1, BitBtn4, BitBtn1, BitBtn2, BitBtn3, SpBtAdd, SpBtDelete })
        button->setAccessibleName(button->text().remove(u'&'));
    CheckBox1->setVisible(entry);
    BitBtn4->setVisible(entry);
    connect(BitBtn4, &QPushButton::clicked, this, &BillEntryForm::NewBill);
    // 0 saves the bill, 1 saves and audits it; the number travels on as the pass flag of the
    // request.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { saveClicked(0); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { saveClicked(1); });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpBtDelete, &QToolButton::clicked, this, &BillEntryForm::deleteLine);
    if (entry && m_declaration.barcodeFrame)
        buildBarcodeFrame();
}

void BillEntryForm::buildBarcodeFrame()
{
    SpdBarcode = toolButton(u"条码扫描"_s, this, u"SpdBarcode"_s);
    SpdBarcode->setAccessibleName(u"条码扫描"_s);
    // Hidden, the button keeps its place in the bottom bar: the frame stands on it.
    QSizePolicy kept = SpdBarcode->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    SpdBarcode->setSizePolicy(kept);
    SpdBarcode->hide();
    // The frame is a direct child of the form and in no layout, so placeBarcodeFrame has to
    // position it by hand.
    BarcodeFrame = new TForm_AA_Barcode_Input(this);
    BarcodeFrame->CheckQuantity = m_declaration.barcodeQuantityChecked;
    // Without its own background the widgets below would show through the floating frame.
    BarcodeFrame->setAutoFillBackground(true);
    QPalette yellow = BarcodeFrame->palette();
    yellow.setColor(QPalette::Window, yellow.color(QPalette::ToolTipBase));
    BarcodeFrame->setPalette(yellow);
    connect(SpdBarcode, &QToolButton::clicked, this, &BillEntryForm::toggleBarcodeFrame);
}

// Stands the frame on the scan button, its lower edge at the button's top: with the button at y
// 500 and a height of 60 it goes to y 440. It is at least 280 wide. Forms without a frame return
// at once.
void BillEntryForm::placeBarcodeFrame()
{
    if (!BarcodeFrame)
        return;
    BarcodeFrame->resize(qMax(BarcodeFrame->sizeHint().width(), 280), BarcodeFrame->sizeHint().height());
    const QPoint button = SpdBarcode->mapTo(this, QPoint(0, 0));
    BarcodeFrame->move(button.x(), button.y() - BarcodeFrame->height());
    BarcodeFrame->raise();
}

void BillEntryForm::resetBarcodeFrame()
{
    if (!BarcodeFrame)
        return;
    // Each new bill starts with quantity 1 and no code, and shows the frame according to the
    // session's setting.
    BarcodeFrame->Edit_Qty->setText(u"1"_s);
    BarcodeFrame->Edit_Barcode->clear();
    BarcodeFrame->setVisible(Session().ShowBarcode);
    placeBarcodeFrame();
}

void BillEntryForm::toggleBarcodeFrame()
{
    if (!BarcodeFrame)
        return;
    if (BarcodeFrame->isVisible()) {
        BarcodeFrame->hide();
        return;
    }
    BarcodeFrame->show();
    // Placed after show as well, since the button may have moved while the frame was hidden.
    placeBarcodeFrame();
    BarcodeFrame->Edit_Barcode->setFocus(Qt::OtherFocusReason);
}

void BillEntryForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The layout moves the button on a resize but not the frame, which has to follow it.
    placeBarcodeFrame();
}

void BillEntryForm::buildGrid(const BillLineGrid &declared)
{
    auto *grid = named(new ListView(PageControl1), declared.objectName);
    grid->setAccessibleName(declared.caption);
    grid->setToolTip(u"单击右键操作"_s);
    grid->setColumns(declared.columns);
    // Loaded before cellEdited is connected, so filling the empty rows cannot run the edit
    // handling of a form still under construction.
    grid->loadUnchanged(declared.emptyRows());
    // The size before the grid is appended is the index it will have in m_grids, and also its
    // index in the declaration; the lambdas below depend on both being equal.
    const int index = int(m_grids.size());
    connect(grid->rows(), &DataSetModel::cellEdited, this,
        [this, index](int row, int column) { cellEdited(index, row, column); });
    if (!declared.buttons.isEmpty()) {
        // The buttons press only where the bill may change.
        const auto hasButton = [this, index](int column) {
            // BitBtn1 does not exist yet while the grids are built. It is read when the rule is
            // asked, so the buttons follow setMode later on.
            return lineButtonOf(index, column) && ViewOnly == 0 && BitBtn1->isEnabled();
        };
        new CellButtons(grid, hasButton, [this, index](int row, int column) { pressLineButton(index, row, column); });
        grid->setCellPainter(new LineCellPainter(grid, hasButton));
    }
    PageControl1->addTab(grid, declared.caption);
    m_grids << grid;
}

// Does not look at which cell changed: an edit simply runs linesChanged. pressLineButton comes
// here too, after a picker has filled a cell.
void BillEntryForm::cellEdited(int gridIndex, int row, int column)
{
    Q_UNUSED(gridIndex)
    Q_UNUSED(row)
    Q_UNUSED(column)
    linesChanged();
}

// Does nothing by itself. pressLineButton calls it for buttons marked Own and returns straight
// after, without cellEdited, so handling such a button includes posting the changed line.
void BillEntryForm::lineButton(int gridIndex, int row, const QString &field)
{
    Q_UNUSED(gridIndex)
    Q_UNUSED(row)
    Q_UNUSED(field)
}

// Finds a column's button by field name, so moving columns does not matter. The pointer leads into
// m_declaration and belongs to it; null means the column has no button.
const BillLineButton *BillEntryForm::lineButtonOf(int gridIndex, int column) const
{
    const QString field = m_grids.at(gridIndex)->rows()->columnDeclarations().value(column).field;
    for (const BillLineButton &button : m_declaration.grids.at(gridIndex).buttons) {
        if (!field.isEmpty() && button.field == field)
            return &button;
    }
    return nullptr;
}

// Checks again what the grid's button rule checked, and also that the line is filled: its guard
// field must be above 0, so a blank line opens nothing.
void BillEntryForm::pressLineButton(int gridIndex, int row, int column)
{
    const BillLineButton *button = lineButtonOf(gridIndex, column);
    DataSetModel *rows = lineRows(gridIndex);
    if (!button || row < 0 || row >= rows->rowCount() || ViewOnly != 0 || !BitBtn1->isEnabled()
        || rows->value(row, m_declaration.grids.at(gridIndex).guardField).toInt() <= 0)
        return;
    switch (button->opens) {
    case LineButton::Store: {
        const std::optional<PickedRows> picked = pick(PickerKind::Store, this);
        if (!picked || picked->isEmpty())
            return;
        // The id and the shown name are written together, so the line cannot show one store and
        // save another.
        rows->setLoggedValues(row,
            { { u"storeid"_s, picked->constFirst().value(u"storeid"_s) },
                { u"by_goodsstore"_s, picked->constFirst().value(u"name"_s) } });
        break;
    }
    case LineButton::PriceHistory: {
        // The line's guard field doubles as the goods id of the query.
        const std::optional<PickedRows> picked = pick(PickerKind::PriceHistory, this,
            { .mode = m_declaration.priceHistoryKind,
                .goodsId = rows->value(row, m_declaration.grids.at(gridIndex).guardField).toInt(),
                .partnerId = partnerId() });
        // The lock is tested after the picker has closed, so the prices can still be looked at
        // when they may not be changed.
        if (!picked || picked->isEmpty() || pricesLocked())
            return;
        rows->setLoggedValues(row, { { u"oldprice"_s, picked->constFirst().value(u"price"_s) } });
        break;
    }
    case LineButton::Own:
        lineButton(gridIndex, row, button->field);
        return;
    }
    // The line is posted as after the operator's own change of the cell.
    cellEdited(gridIndex, row, column);
}

// Hands out a widget with the add and delete buttons above the tabs; the stretch of 1 gives the
// grids the spare height.
QWidget *BillEntryForm::gridsArea()
{
    auto *area = new QWidget(this);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QHBoxLayout;
    tools->addWidget(SpBtAdd);
    tools->addWidget(SpBtDelete);
    tools->addStretch();
    layout->addLayout(tools);
    layout->addWidget(PageControl1, 1);
    return area;
}

QWidget *BillEntryForm::bottomBar(const QList<QWidget *> &leftSide)
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : leftSide)
        row->addWidget(widget);
    // The scan button exists on entry forms with a barcode frame only.
    if (SpdBarcode)
        row->addWidget(SpdBarcode);
    row->addStretch();
    for (QWidget *widget : std::initializer_list<QWidget *> { CheckBox1, BitBtn4, BitBtn1, BitBtn2, BitBtn3 })
        row->addWidget(widget);
    return bar;
}

QString BillEntryForm::rightOf(int column) const
{
    // Pads the column to two digits, so 3 adds 03 and 7 adds 07.
    return m_declaration.rightsRow + QString::number(column).rightJustified(2, u'0');
}

void BillEntryForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The set-up runs once. Showing the form again must not clear an entry or load the bill over
    // it.
    if (m_started)
        return;
    m_started = true;
    // Enter walks the head; installed last, the form sees a box's keys before the box's other watchers.
    for (QWidget *box : findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(box) || qobject_cast<QComboBox *>(box) || qobject_cast<QDateTimeEdit *>(box))
            box->installEventFilter(this);
    }
    if (m_mode == Mode::Entry) {
        NewBill();
    } else if (!loadBill()) {
        InfoBox(u"该单据不存在或已被删除！"_s);
        // The close is queued so that it happens after the show event has been handled and not
        // inside it.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

void BillEntryForm::closeEvent(QCloseEvent *event)
{
    // View mode closes without asking. Otherwise the question comes up when the entry state
    // differs from m_entryStart, and a refusal keeps the form open.
    if (!ViewOnly && !mayDiscardEntry(this, entryState(this) != m_entryStart)) {
        event->ignore();
        return;
    }
    // QDialog's close handling calls reject. The flag sends that call to QDialog::reject instead
    // of closing the window a second time.
    m_closing = true;
    QDialog::closeEvent(event);
    m_closing = false;
    // The dialog may still be open after the close event, so the main tab is told only once the
    // form is really hidden.
    if (m_mode == Mode::Entry && !isVisible())
        SyncMainTab(0, m_declaration.caption);
}

// Inside an MDI window, hiding the dialog alone would leave an empty frame, so the window itself
// is closed, which brings the form to closeEvent. A nested call during that close, or a form
// outside MDI, goes straight to QDialog::reject.
void BillEntryForm::reject()
{
    auto *window = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!window || m_closing) {
        QDialog::reject();
        return;
    }
    m_closing = true;
    window->close();
    m_closing = false;
}

bool BillEntryForm::eventFilter(QObject *watched, QEvent *event)
{
    if (isEnterKey(event)) {
        // A box without a successor lets Enter pass on as an ordinary key.
        if (QWidget *next = nextAfter(watched)) {
            next->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void BillEntryForm::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the head's walk, never to a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

// Resets the whole entry form, both on the first show and after a successful save. The print box
// is ticked only if the operator has the print right and the session prints by default.
void BillEntryForm::NewBill()
{
    const bool mayPrint = HasRight(rightOf(PrintRight));
    CheckBox1->setEnabled(mayPrint);
    CheckBox1->setChecked(mayPrint && Session().DefaultPrint);
    BillId = 0;
    clearHead();
    clearLines();
    resetBarcodeFrame();
    // Taken last, so that the defaults just filled in do not count as something the operator
    // entered.
    m_entryStart = entryState(this);
}

void BillEntryForm::clearLines()
{
    // The empty rows are loaded as unchanged, which leaves a fresh bill without pending changes.
    for (int index = 0; index < m_grids.size(); ++index)
        m_grids.at(index)->loadUnchanged(m_declaration.grids.at(index).emptyRows());
    linesChanged();
}

// Runs the queries before it touches the form, so a failed one returns false with the head and
// grids as they were. Callers must have set BillId.
bool BillEntryForm::loadBill()
{
    const QString where = m_declaration.keyField + u'=' + QString::number(BillId);
    std::optional<DataSet> head
        = QueryTable(0, m_declaration.headView, u"*"_s, m_declaration.keyField + u" asc"_s, 1, where);
    if (!head || head->rowCount() == 0)
        return false;
    QList<DataSet> lines;
    for (const BillLineGrid &declared : m_declaration.grids) {
        // The grid's own condition is added to the bill's key, which lets several grids share a
        // view and show different lines of it.
        const QString condition
            = declared.loadCondition.isEmpty() ? where : where + u" and "_s + declared.loadCondition;
        std::optional<DataSet> rows = QueryTable(0, declared.view, u"*"_s, declared.keyField + u" asc"_s, 1, condition);
        if (!rows)
            return false;
        lines << *std::move(rows);
    }
    // Kept for the whole edit: changedHead compares the boxes with this copy to find what to
    // write.
    m_loadedHead = *std::move(head);
    fillHead(m_loadedHead);
    for (int index = 0; index < m_grids.size(); ++index)
        m_grids.at(index)->loadUnchanged(lines.at(index));
    linesChanged();
    m_entryStart = entryState(this);
    setMode(m_loadedHead.value(0, u"billstate"_s).toInt());
    return true;
}

// A bill in view mode, or one that is no longer pending, cannot be saved.
void BillEntryForm::setMode(int billState)
{
    const bool saving = ViewOnly == 0 && billState == 0;
    // The line buttons test BitBtn1 as well, so disabling it locks them too.
    BitBtn1->setEnabled(saving);
    BitBtn2->setEnabled(saving);
    if (ViewOnly != 0)
        setWindowTitle(u"单据明细"_s);
}

void BillEntryForm::deleteLine()
{
    auto *grid = qobject_cast<ListView *>(PageControl1->currentWidget());
    // The current page may be something other than a grid; it then counts as having no selected
    // row.
    const int row = grid ? grid->currentSourceRow() : -1;
    if (row < 0 || !MessageBoxes::question(this, u"是否确定删除数据？"_s))
        return;
    // The row is removed through the log, which is how lineChanges later learns of the deletion.
    grid->rows()->deleteLoggedRow(row);
    linesChanged();
}

// Looks up where Enter goes from a box; the first matching pair wins. A pair also matches when the
// key arrives in a child of its box, such as the text part of an editable combo box. Null means
// there is no next box.
QWidget *BillEntryForm::nextInOrder(QObject *box, const QList<std::pair<QObject *, QWidget *>> &order)
{
    for (const auto &[from, to] : order) {
        if (from == box
            || (from->isWidgetType() && static_cast<QWidget *>(from)->isAncestorOf(qobject_cast<QWidget *>(box))))
            return to;
    }
    return nullptr;
}

void BillEntryForm::deleteAllLines(int gridIndex)
{
    DataSetModel *lines = lineRows(gridIndex);
    if (lines->rowCount() == 0 || !MessageBoxes::question(this, u"是否确定删除所有数据？"_s))
        return;
    // Deletes from the end, so the remaining row numbers stay valid, and through the log, so
    // stored lines become deletions when the bill is saved.
    while (lines->rowCount() > 0)
        lines->deleteLoggedRow(lines->rowCount() - 1);
    linesChanged();
}

void BillEntryForm::popUpOver(ListView *grid, QMenu *menu)
{
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the connection's context object, so the connection ends with it and cannot reach
    // a deleted menu.
    connect(grid, &QWidget::customContextMenuRequested, menu,
        [grid, menu](const QPoint &at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
}

// Adds a picked line or joins it to the first line with the same matchField, and returns that row.
// With 2 on the line and 3 picked, AddQuantity gives 5 and TakeQuantity gives 3; any other rule
// except Append leaves the quantity alone. Append skips the search, so the same item may stand on
// several lines. linesChanged is not called from here, a LineAppend around the calls does that.
int BillEntryForm::mergeLine(int gridIndex, const QVariantMap &line, const QString &matchField)
{
    DataSetModel *rows = lineRows(gridIndex);
    if (m_declaration.merge != MergeRule::Append) {
        for (int row = 0; row < rows->rowCount(); ++row) {
            if (rows->value(row, matchField).toInt() != line.value(matchField).toInt())
                continue;
            const Money picked = amountOf(line.value(u"qty"_s));
            if (m_declaration.merge == MergeRule::AddQuantity) {
                const Money sum = amountOf(rows->value(row, u"qty"_s)) + picked;
                rows->setLoggedValues(row, { { u"qty"_s, QVariant::fromValue(sum) } });
            } else if (m_declaration.merge == MergeRule::TakeQuantity) {
                rows->setLoggedValues(row, { { u"qty"_s, QVariant::fromValue(picked) } });
            }
            return row;
        }
    }
    grid(gridIndex)->appendLogged(line);
    return rows->rowCount() - 1;
}

// Builds two lists of equal length for the insert, names and literals at matching positions. A
// field left out is missing from both.
std::pair<QString, QString> BillEntryForm::headColumns() const
{
    QStringList names;
    QStringList values;
    for (const BillHeadField &field : headFields()) {
        if (headFieldLeftOut(field))
            continue;
        names << field.name;
        values << headFieldLiteral(field);
    }
    return { names.join(u','), values.join(u',') };
}

// Gives the assignments for an update, such as a=1,b=null. Fields not marked as edited are never
// compared, and an empty result tells master that the head stays as it is.
QString BillEntryForm::changedHead() const
{
    QStringList sets;
    for (const BillHeadField &field : headFields()) {
        if (field.edited && differs(field, m_loadedHead.value(0, field.name)))
            sets << field.name + u'=' + changedLiteral(field);
    }
    return sets.join(u',');
}

// The lines as their pending changes, grid by grid; a new bill has inserts only. A line without its guard field was
// never a line of the bill.
DetailChangeSet BillEntryForm::lineChanges() const
{
    DetailChangeSet details;
    for (int index = 0; index < m_grids.size(); ++index) {
        DetailTableChanges table = CollectDeltaSql(lineRows(index)->dataSet(), m_declaration.grids.at(index).keyField);
        if (m_mode == Mode::Entry) {
            table.updates.clear();
            table.deletes.clear();
        }
        // Grids that share one database table are sent as one set of changes. master sets
        // detailTables to 1 by the same flag, so the two have to stay in step.
        if (m_declaration.oneLineTable && !details.tables.isEmpty()) {
            DetailTableChanges &all = details.tables.first();
            all.inserts += table.inserts;
            all.updates += table.updates;
            all.deletes += table.deletes;
        } else {
            details.tables << table;
        }
    }
    return details;
}

BillMaster BillEntryForm::master(int pass, const QString &setList) const
{
    BillMaster head;
    head.module = m_declaration.module;
    head.flag = m_declaration.flag;
    // Action 1 inserts a bill, 2 updates its head, 0 leaves the head alone, as when just lines
    // changed.
    head.action = m_mode == Mode::Entry ? 1 : (setList.isEmpty() ? 0 : 2);
    head.billId = m_mode == Mode::Entry ? 0 : BillId;
    head.keyField = m_declaration.keyField;
    head.operatorId = Session().CurrentStaffId;
    head.passFlag = pass;
    head.authoriser = authoriser();
    head.detailTables = m_declaration.oneLineTable ? 1 : int(m_grids.size());
    // A new bill sends column names and values apart. An edit sends the finished assignments in
    // values and leaves fields empty.
    if (m_mode == Mode::Entry)
        std::tie(head.fields, head.values) = headColumns();
    else
        head.values = setList;
    return head;
}

// Checks, collects, sends, in that order, and returns true once the bill is stored or had nothing
// to store. On failure the entry stays as it is, so the operator can correct it and save again.
bool BillEntryForm::SaveBill(int pass)
{
    // The first refusal ends the save, so the order of checks is the order in which the operator
    // meets them.
    for (const BillCheck &check : checks()) {
        if (const QString refusal = check.refusal(); !refusal.isEmpty()) {
            InfoBox(refusal);
            if (check.focus)
                check.focus->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    BillMaster head;
    DetailChangeSet details;
    // An exception while the request is being put together ends the save before anything is sent.
    try {
        const QString setList = m_mode == Mode::Edit ? changedHead() : QString();
        head = master(pass, setList);
        details = lineChanges();
    } catch (...) {
        InfoBox(u"保存失败！"_s);
        failureFocus()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // This local value hides the method of the same name for the rest of the function.
    const bool linesChanged = std::any_of(details.tables.cbegin(), details.tables.cend(),
        [](const DetailTableChanges &table) { return !table.isEmpty(); });
    // An unchanged bill needs no request. Auditing goes on even so, since pass 1 is a change in
    // itself.
    if (m_mode == Mode::Edit && head.action == 0 && !linesChanged && pass == 0)
        return true;
    const std::optional<KeyReply> reply = ServerCall::fetch<KeyReply>(
        this, u"保存失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.AA_EditBill(head, details); });
    // A reply with a message is a failure of the whole request, whatever id it names: the bill stays new.
    if (!reply || !reply->succeeded()) {
        if (reply)
            InfoBox(reply->message);
        failureFocus()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A new bill takes the key the server gave it, which saveClicked needs for printing.
    if (m_mode == Mode::Entry)
        BillId = reply->key;
    // What is on screen is now stored, so closing the form no longer asks about discarding it.
    m_entryStart = entryState(this);
    return true;
}

void BillEntryForm::saveClicked(int pass)
{
    const bool entry = m_mode == Mode::Entry;
    // Auditing goes by its own right, 07, whatever the mode; a plain save needs 03 for a new bill
    // and 04 for an edit.
    if (!requireRight(this, rightOf(pass != 0 ? EntryAuditRight : entry ? NewBillRight : EditRight)))
        return;
    if (!SaveBill(pass))
        return;
    if (!entry) {
        // Set before accept, so it is in place when the opener's wait for the dialog ends.
        Saved = 1;
        accept();
        return;
    }
    MessageBoxes::information(this, pass != 0 ? u"审核成功！"_s : u"保存成功！"_s);
    // Printing has to come before NewBill, which sets BillId back to 0. A print code of 0 means
    // there is nothing to print.
    if (CheckBox1->isChecked() && printCode() != 0)
        PrintVoucher(0, BillId, QString(), printCode());
    NewBill();
}
