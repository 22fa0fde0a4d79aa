#pragma once

#include "DataSet.h"
#include "kit/DataSetModel.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderEditorColumns.h"

#include <QDialog>
#include <QHash>

class DateBox;
class ListView;
class LookupComboBox;
class LookupHost;
class TreeLookupHost;
class TForm_AA_Tree_Select1;
class WorkOrderLineGrids;
class WorkOrderLookup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
enum class HeadLookup;

// What tells an installation bill's editor from a repair bill's: the kind, the bill's key and view, the captions
// that name the kind, its work-mode lookup, and the designer names of the grids' add and delete buttons and of the
// button beside the content box.
struct WorkOrderEditorDeclaration
{
    WorkOrderKind kind;
    QString key;
    QString view;
    QString title;
    QString modeCaption;
    QString typeCaption;
    QString contentCaption;
    // The work mode's column and the column of its name, the content's column.
    QString modeColumn;
    QString modeShown;
    QString contentColumn;
    HeadLookup modeLookup;
    QString contentButton;
    // Add and delete of technicians, services, parts and the work log, in that order.
    QStringList gridButtons;
};

// "修改单据": one registered work order, its head and its four detail sets (技术员, 服务项目, 使用配件, 工作日志),
// edited in the dispatch mode (0) or the settlement mode (200, which locks the parties, the fee, the work times and
// the detail sets). The save sends the changed head columns and the changed detail lines in one request whose
// operation is the mode; the form closes, with Saved set, only when the server took it. The installation and the
// repair bill editors are this form with their own head boxes.
class WorkOrderEditor : public QDialog
{
    Q_OBJECT

public:
    // Set by the opener before the form is shown.
    int BillId = 0;
    int EditMode = 0;
    // Set by a successful save.
    bool Saved = false;
    // Armed while leaving the model box may offer to add its model to the goods catalogue.
    bool ModelTextEdited = true;

    QRadioButton *RadioButton1; // 正式客户
    QRadioButton *RadioButton2; // 临时客户
    LookupComboBox *BillDateTime;
    QLineEdit *Edit1; // 单据编号
    QLineEdit *EditOP; // 制单人
    QTabWidget *PageControl1;

    LookupComboBox *BoxInstallmode;
    LookupComboBox *BoxCustomer;
    QLineEdit *Edit7; // 联系人
    QLineEdit *Edit8; // 联系电话
    QLineEdit *Edit11; // 地址
    QLineEdit *Edit6; // 客户欠款
    QComboBox *BoxBillType;
    LookupComboBox *StartOrder;
    LookupComboBox *EndOrder;
    LookupComboBox *BoxSource;
    LookupComboBox *BoxPriority;
    LookupComboBox *BoxDepartment;
    LookupComboBox *BoxSalesman;
    QLineEdit *Edit2; // 备注
    LookupComboBox *BoxBrand;
    LookupComboBox *BoxGoodstype;
    LookupComboBox *BoxGoodsmodal;
    QLineEdit *Edit4; // 序列号1
    QLabel *LBSNCount;
    QLineEdit *Edit9; // 序列号2
    QLineEdit *Edit15; // the content: 报称故障 or 安装内容
    QToolButton *ContentButton; // its picker
    LookupComboBox *BoxShop;
    QLineEdit *Edit5; // 商场单号
    DateBox *MaskEdit1; // 购买日期
    QLineEdit *Edit10; // 购机发票
    DateBox *MaskEdit2; // 生产日期
    LookupComboBox *BoxProvider; // 保内厂商
    QLineEdit *Edit13; // 上门里程
    LookupComboBox *BoxProviderinfo; // 信息费结算对象
    QLineEdit *Edit16; // 信息费
    LookupComboBox *BoxServiceplan;
    QLineEdit *Edit18; // 进度备注
    QLineEdit *Edit12; // 时限(天)
    QLineEdit *Edit14; // 业绩点
    QLineEdit *Edit17; // 额外成本
    LookupComboBox *StartDate; // 派工时间
    LookupComboBox *EndDate; // 完工时间
    QCheckBox *CheckBox2; // 需回访标志
    TForm_AA_Tree_Select1 *GoodsTypeTree;

    ListView *DBGridEh6; // 技术员
    ListView *DBGridEh2; // 服务项目
    ListView *DBGridEh3; // 使用配件
    ListView *DBGridEh7; // 工作日志
    QToolButton *AddTechnicians;
    QToolButton *DeleteTechnician;
    QToolButton *AddServices;
    QToolButton *DeleteService;
    QToolButton *AddParts;
    QToolButton *DeletePart;
    QToolButton *AddWorkLog;
    QToolButton *DeleteWorkLog;
    QPushButton *BitBtn1; // 保存(&S)
    QPushButton *BitBtn3; // 退出(&C)

    // The bill's row as loaded (empty when it could not be read).
    const DataSet &ClientDataSet1() const { return m_bill; }
    // The kept id of a head column ("customerid", "providerid", ...; 0 for none) and its warranty class.
    int keptId(const QString &column) const;
    void keepId(const QString &column, int id);
    int billType() const;
    WorkOrderKind kind() const { return m_declaration.kind; }

    // Loads the bill and its detail sets; a failed read leaves what it would have filled empty.
    void LoadBill();
    void LoadBillDetails();
    // The customer kind: formal (false) or temporary (true).
    void SetCustomerKind(bool temporary);
    // 新增 of the four tabs.
    void addTechnicians();
    void addServices();
    void addParts();
    void addWorkLog();
    // 删除 of the tab of a grid, after the question.
    void deleteLine(ListView *grid);
    // The cell button of a line's column (charge class, stores, work-log times): opens its picker.
    void EditButtonClick(ListView *grid, int sourceRow, int column);
    // Checks and sends the changes; true when the server took them or nothing changed.
    bool SaveBill();
    // Whether the head or a detail set holds a change not saved.
    bool hasUnsavedChanges() const;
    // 退出, Esc and the close box: after the question when something was changed.
    void reject() override;
    // Shows the bill in a mode modally; whether it was saved.
    bool run(int billId, int mode);
    void BitBtn1Click();
    // Leaving the model box with a model the catalogue does not hold: offers to add it.
    void BoxGoodsmodalExit();
    void ChooseGoodsType();

protected:
    WorkOrderEditorDeclaration m_declaration;

    WorkOrderEditor(const WorkOrderEditorDeclaration &declaration, QWidget *owner);
    // Builds what the kind adds and places the whole form; called once by the kind's constructor, after its own
    // boxes are made.
    void assemble();

    // What each kind adds to the shared head: its boxes with their captions after a shared box (in the order Enter
    // walks them), its columns after a shared column (in the order the save writes them), its flags under the head,
    // and the length limits of its texts.
    virtual QList<std::pair<QString, QWidget *>> fieldsAfter(const QWidget *box) const = 0;
    virtual QList<WorkOrderHeadColumn> columnsAfter(const QString &column) const = 0;
    virtual QList<QCheckBox *> headFlags() const = 0;
    // Box, longest text and message; a lookup box names the column whose id must be chosen instead.
    struct TextLimit
    {
        QWidget *box;
        int limit;
        QString message;
        QString requiredColumn = {};
    };
    // The kind's checks after a shared box's check.
    virtual QList<TextLimit> limitsAfter(const QWidget *box) const = 0;
    // The kind's own amount boxes, which the settlement mode makes read-only and which hold a number of zero or more.
    virtual QList<QLineEdit *> ownAmounts() const { return {}; }
    // The pages a kind adds after the work log.
    virtual void addPages() { }
    // The content button's picker.
    virtual void pickContent() = 0;
    // What the kind shows beyond the declared head columns once the head is filled.
    virtual void headFilled() { }
    // Why a part line cannot be saved; empty when it can.
    virtual QString partLineRefusal(const DataSet &parts, int row) const;

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The focus after the content box: the shop when it is open, else the shop's bill number.
    QWidget *afterContent() const;

private:
    // WorkOrderEditor.cpp: the frame, the head's filling and the locks of the modes.
    void buildTop();
    void buildHead();
    void buildGrids();
    QWidget *buildGridPage(ListView *grid, QToolButton *add, QToolButton *remove, const QString &title);
    void placeHead();
    void fillHead();
    void lockSettlement();
    void lockPrices();
    // The head boxes with their captions in their order, the head columns the save compares, the boxes Enter walks
    // (the head's, then 保存).
    QList<std::pair<QString, QWidget *>> headFields() const;
    QList<WorkOrderHeadColumn> headColumns() const;
    QList<QWidget *> enterOrder() const;
    // The checks of the head's texts and lookups, in their order; the amount boxes and the number boxes.
    QList<TextLimit> textLimits() const;
    QList<QLineEdit *> settlementAmounts() const;
    QList<QLineEdit *> numberBoxes() const;
    // WorkOrderEditor_head.cpp: the boxes' lookups and checks as the operator edits them.
    void addLookups();
    void addPartyLookups();
    void addHeadLookups();
    QString modelConditions() const;
    QString modelFilter(const QString &quoted) const;
    void pickDateTime(QComboBox *box);
    void leaveBox(QObject *box);
    void checkLeftBox(QWidget *box);
    void applyExitChecks();
    bool enterPressed(QObject *box);
    // WorkOrderEditor_grids.cpp: the detail tabs' buttons over the line grids.
    void declareGrids();
    int chargeClassOfNewLines() const;
    // WorkOrderEditor_save.cpp: the checks and the request.
    QString setText() const;
    bool headRefused();
    bool partLineRefused();

    DataSet m_bill;
    WorkOrderLookup *m_heads = nullptr; // customer, salesman, department, priority, source, work mode
    QHash<QString, std::pair<LookupHost *, int>> m_lookupIds; // head ids kept by a lookup target
    LookupHost *m_names = nullptr; // one-column list: service progress, brand, model
    LookupHost *m_parties = nullptr; // two-column list: shop, maker, information-fee party
    TreeLookupHost *m_types = nullptr;
    int m_modelTarget = -1;
    WorkOrderLineGrids *m_lines = nullptr;
    bool m_shown = false;
};

// The rights of the lists that open a kind's editor: the dispatch list's (mode 0) and the settlement list's (200).
struct WorkOrderEditorRights
{
    QString dispatch;
    QString settlement;
};

// Whether the operator holds the mode's right; the refusal shown when he does not.
bool holdsEditorRight(int mode, const WorkOrderEditorRights &rights);

// Opens a kind's bill editor as its lists do: tests the mode's right, shows the editor modally and tells whether the
// bill was saved (the list then re-reads its row).
template<typename Editor>
bool editWorkOrderBill(QWidget *owner, int billId, int mode, const WorkOrderEditorRights &rights)
{
    if (!holdsEditorRight(mode, rights))
        return false;
    Editor editor(owner);
    return editor.run(billId, mode);
}
