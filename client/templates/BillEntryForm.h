#pragma once

#include "DataSet.h"
#include "kit/ListView.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class TForm_AA_Barcode_Input;
struct BillMaster;
struct DetailChangeSet;

// How a head field of a bill is written and compared: a code of a fixed list and an id as numbers (an id 0 left
// out of a new bill, null in a change), a text quoted (left out when empty), a number as the box shows it after its
// leave rule, a date as 'yyyy-mm-dd' (a blank date left out, null in a change).
enum class HeadValue { Code, Id, Text, Number, Date };

// One field of a bill's head as the save sends it. `value` gives an int (Code, Id), the box's text (Text, Number) or
// a QDate, null when blank (Date). A new bill leaves it out when its kind says so or `leftOut` holds; the editor
// sends it when it differs from the bill as loaded, unless it is not `edited`.
struct BillHeadField
{
    QString name;
    HeadValue kind;
    std::function<QVariant()> value;
    std::function<bool()> leftOut = {};
    bool edited = true;
    // The editor's own test of a change against the loaded value, in place of the kind's.
    std::function<bool(const QVariant &loaded)> differsFrom = {};
};

// A check of the save, in its place in the order: the refusal (empty when it passes) and the box that then takes the
// focus.
struct BillCheck
{
    std::function<QString()> refusal;
    QWidget *focus;
};

// What the button ("…") of a line cell opens on a line with its guard field: the store picker (any store) into the
// line's storeid and by_goodsstore, the price history of the line's goods into its oldprice (bills of the
// declaration's priceHistoryKind, for the bill's partner), or the instance's own (lineButton). The line is then
// posted as if the operator had changed the cell.
enum class LineButton { Store, PriceHistory, Own };
struct BillLineButton
{
    QString field; // of the column whose cells carry the button
    LineButton opens;
};

// A line grid of a bill: its tab, its data set (the fields of its view, the first its key) and its columns. Only
// code adds lines: a line without its guard field (goods, promotion item) is never saved.
struct BillLineGrid
{
    QString objectName; // e.g. "DBGridEh2"
    QString caption; // the tab, e.g. "销售明细"
    QString view; // the editor loads the bill's lines from it, e.g. "v_ss_saledetail"
    QString keyField; // e.g. "saledetailid"
    QString guardField; // e.g. "goodsid"
    QList<ListColumn> columns;
    DataSet (*emptyRows)();
    QString loadCondition = {}; // where the grid's lines are some of the view's lines of the bill, e.g. "typeflag=0"
    QList<BillLineButton> buttons = {};
};

// How lines from a picker join the lines there: a line of the same goods takes the picked quantity on top (or in
// place of its own), a line of the same key is left as it is (a picked row adds nothing twice), or every pick is a
// line of its own.
enum class MergeRule { AddQuantity, TakeQuantity, KeepFirst, Append };

// What a bill entry form is: everything its instances differ in besides their head boxes and hooks.
struct BillEntryDeclaration
{
    QString objectName; // of the entry form, e.g. "Form_SS_Sale1"
    QString editObjectName; // of the editor, e.g. "Form_SS_Sale1_Edit1"
    QString caption; // 销售开单
    int module = 0; // of the save: 0 purchasing, 1 sales, 2 stock, 3 money
    int flag = 0; // the bill's kind within the module
    QString keyField; // saleid
    QString headView; // the editor loads the head from it, e.g. "v_ss_sale"
    int numberKind = 0; // of the provisional number the entry form shows
    QString rightsRow; // the entry form's rights row: its 03 新增, 04 修改, 06 打印, 07 审核, e.g. "03003"
    QList<BillLineGrid> grids;
    MergeRule merge = MergeRule::AddQuantity;
    // The grids are lists of the bill's one line table: their lines are saved together, the first grid's first.
    bool oneLineTable = false;
    // The bills whose last prices the price history lists: 0 purchase orders, 1 purchase bills, 2 sales orders,
    // 3 sales bills.
    int priceHistoryKind = 0;
    // The entry form holds the quantity-and-barcode frame (shown on a new bill when the account set says so, and by
    // 条码扫描), and whether leaving its quantity box puts back "1" for a quantity that is no number above 0.
    bool barcodeFrame = false;
    bool barcodeQuantityChecked = true;
};

// The bill entry form: an MDI child that enters one new bill at a time (新单, 保存新增, 审核 with 打印单据, 退出), or,
// as the editor, a modal window over one stored bill (BillId; ViewOnly shows it as "单据明细" without saving; Saved
// after a save or audit). A save runs the instance's checks in their order, sends the head as a field and value list
// (new bill) or the fields that differ from the bill as loaded (editor), the lines as their pending changes, and
// 审核 saves and audits in one request. An instance builds its head boxes, declares its head fields, checks and grids
// and gives its hooks.
class BillEntryForm : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { Entry, Edit };

    const BillEntryDeclaration &declaration() const { return m_declaration; }
    Mode mode() const { return m_mode; }

    int BillId = 0; // the editor's bill; the entry form's last saved bill
    int ViewOnly = 0;
    int Saved = 0;

    QTabWidget *PageControl1;
    QToolButton *SpBtAdd; // 新增
    QToolButton *SpBtDelete; // 删除
    QCheckBox *CheckBox1; // 打印单据
    QPushButton *BitBtn4; // 新单
    QPushButton *BitBtn1; // 保存新增, the editor's 保存
    QPushButton *BitBtn2; // 审核
    QPushButton *BitBtn3; // 退出
    QToolButton *SpdBarcode = nullptr; // 条码扫描, hidden: where the barcode frame stands
    TForm_AA_Barcode_Input *BarcodeFrame = nullptr;

    // Prints a saved bill; the print library's call unless a test puts its own.
    std::function<void(int designFlag, int billId, const QString &text, int printCode)> PrintVoucher;

    ListView *grid(int index) const { return m_grids.at(index); }
    DataSetModel *lineRows(int index) const { return m_grids.at(index)->rows(); }

    // A new bill: the instance's empty head, empty lines, a provisional number.
    void NewBill();
    // Checks, sends and reports one save (pass 1: save and audit); true when the server took it.
    bool SaveBill(int pass);
    // 保存新增 / 保存 (pass 0) and 审核 (pass 1), with their rights, messages and what follows.
    void saveClicked(int pass);
    // The head as a new bill sends it, and as the editor sends its changes.
    std::pair<QString, QString> headColumns() const;
    QString changedHead() const;
    // Empties every grid (a change of the bill's kind).
    void clearLines();
    // The button of a line cell pressed (the source row, the column of the grid's declared columns).
    void pressLineButton(int gridIndex, int row, int column);
    // 条码扫描: a shown barcode frame is hidden, a hidden one shown with the focus in its barcode box.
    void toggleBarcodeFrame();
    // The request a save sends: its head (pass 1 audits too; the editor's changed head as `setList`) and its lines
    // as their pending changes.
    BillMaster master(int pass, const QString &setList) const;
    DetailChangeSet lineChanges() const;

protected:
    BillEntryForm(QWidget *owner, BillEntryDeclaration declaration, Mode mode);

    // The window's parts, top to bottom: the instance puts its head, then the grids with their buttons, then its
    // settlement panel, then the bottom bar.
    QVBoxLayout *formLayout() const { return m_layout; }
    QWidget *gridsArea();
    QWidget *bottomBar(const QList<QWidget *> &leftSide);

    // Appends lines by code while it lives: the grids are frozen and the guard refuses nothing; the guard ends
    // cleanly however the walk ends.
    class LineAppend
    {
    public:
        explicit LineAppend(BillEntryForm *form);
        ~LineAppend();
        LineAppend(const LineAppend &) = delete;
        LineAppend &operator=(const LineAppend &) = delete;

    private:
        BillEntryForm *m_form;
    };
    bool appendingLines() const { return m_appending > 0; }
    // Adds a picked line by the declared merge rule, matched on `matchField`: the source row written.
    int mergeLine(int gridIndex, const QVariantMap &line, const QString &matchField);
    // An editor that learns its bill's kind from the bill itself takes the kind's flag and rights row before it loads.
    void setBillKind(int flag, const QString &rightsRow)
    {
        m_declaration.flag = flag;
        m_declaration.rightsRow = rightsRow;
    }
    // The head row as loaded by the editor (the reference of its changes).
    const DataSet &loadedHead() const { return m_loadedHead; }
    // Where Enter leads from `box`, or from a box inside one of the order's widgets; nullptr: nowhere.
    static QWidget *nextInOrder(QObject *box, const QList<std::pair<QObject *, QWidget *>> &order);
    // Every line of a grid deleted, asked first (全部删除).
    void deleteAllLines(int gridIndex);
    // A grid's pop-up menu opens where the operator right-clicks it.
    void popUpOver(ListView *grid, QMenu *menu);

    // Hooks of an instance.
    virtual QList<BillHeadField> headFields() const = 0;
    virtual QList<BillCheck> checks() const = 0;
    virtual void clearHead() = 0;
    virtual void fillHead(const DataSet &head) = 0;
    // Recomputes the totals after the lines changed.
    virtual void linesChanged() { }
    // The operator changed a cell of a grid; by default the lines changed.
    virtual void cellEdited(int gridIndex, int row, int column);
    // The discount authoriser the save names; 0: none.
    virtual int authoriser() const { return 0; }
    // Where the focus goes after the server refused.
    virtual QWidget *failureFocus() const = 0;
    // Enter in a box: where it goes; nullptr: nowhere of the form's.
    virtual QWidget *nextAfter(QObject *box) const = 0;
    // The print code of the saved bill; 0 prints nothing.
    virtual int printCode() const { return 0; }
    // The partner (customer, manufacturer) whose bill it is: the price history's.
    virtual int partnerId() const { return 0; }
    // An operator who may not type prices ignores what the price history chose.
    virtual bool pricesLocked() const { return false; }
    // The instance's own line button (LineButton::Own) of `field` on line `row`.
    virtual void lineButton(int gridIndex, int row, const QString &field);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // 退出 and Esc: the entry form closes its MDI window (and its main-window tab), the editor its modal show.
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildGrid(const BillLineGrid &declared);
    void buildBarcodeFrame();
    void placeBarcodeFrame();
    void resetBarcodeFrame();
    const BillLineButton *lineButtonOf(int gridIndex, int column) const;
    void deleteLine();
    bool loadBill();
    void setMode(int billState);
    QString rightOf(int column) const;

    BillEntryDeclaration m_declaration;
    Mode m_mode;
    QVBoxLayout *m_layout;
    QList<ListView *> m_grids;
    DataSet m_loadedHead;
    int m_appending = 0;
    bool m_started = false;
    bool m_closing = false;
    // What the form held when the bill was started, loaded or saved: closing with other input asks first.
    QStringList m_entryStart;
};

// A text field of a loaded head, empty when null.
QString headText(const DataSet &head, const QString &field);
// A head field's value as a save writes it, and whether a new bill leaves it out.
QString headFieldLiteral(const BillHeadField &field);
bool headFieldLeftOut(const BillHeadField &field);
