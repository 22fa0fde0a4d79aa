#pragma once

#include "DataSet.h"

#include <QDialog>
#include <QHash>

class DateBox;
class ListView;
class LookupComboBox;
class LookupHost;
class TreeLookupHost;
class TForm_AA_Tree_Select1;
class WorkOrderLookup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

// "修改单据": one registered repair bill, its head and its four detail sets (技术员, 服务项目, 使用配件, 工作日志),
// edited in the dispatch mode (0) or the settlement mode (200, which locks the parties, the fee, the work times and
// the detail sets). The save sends the changed head columns and the changed detail lines in one request whose
// operation is the mode; the form closes, with Saved set, only when the server took it.
class TForm_RP_Edit1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_RP_Edit1(QWidget *owner = nullptr);

    // Set by the opener before the form is shown.
    int repairid = 0;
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
    QLineEdit *Edit15; // 报称故障
    QToolButton *SpeedButton1; // 选择报称故障
    LookupComboBox *BoxShop;
    QLineEdit *Edit5; // 商场单号
    DateBox *MaskEdit1; // 购买日期
    QLineEdit *Edit10; // 购机发票
    DateBox *MaskEdit2; // 生产日期
    DateBox *MaskEdit3; // 安装日期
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
    DateBox *MaskEdit4; // 维保截止
    QLineEdit *Edit3; // 维保范围
    QLineEdit *Edit19; // 返厂费用
    QCheckBox *CheckBox4; // 需质检标志
    QCheckBox *CheckBox1; // 需取机标志
    QCheckBox *CheckBox2; // 需回访标志
    QCheckBox *CheckBox3; // 返修标志
    QPlainTextEdit *Memo2; // 检测故障
    QPlainTextEdit *Memo3; // 维修措施
    QToolButton *SpeedButton7; // 选择检测故障
    QToolButton *SpeedButton8; // 选择维修措施
    TForm_AA_Tree_Select1 *GoodsTypeTree;

    ListView *DBGridEh6; // 技术员
    ListView *DBGridEh2; // 服务项目
    ListView *DBGridEh3; // 使用配件
    ListView *DBGridEh7; // 工作日志
    QToolButton *SpeedButton5; // 技术员: 新增
    QToolButton *SpeedButton6; // 删除
    QToolButton *SpeedButton2; // 服务项目: 新增
    QToolButton *SpeedButton3; // 删除
    QToolButton *SpeedButton4; // 使用配件: 新增
    QToolButton *SpeedButton9; // 删除
    QToolButton *SpeedButton10; // 工作日志: 新增
    QToolButton *SpeedButton11; // 删除
    QPushButton *BitBtn1; // 保存(&S)
    QPushButton *BitBtn3; // 退出(&C)

    // The bill's row as loaded (empty when it could not be read).
    const DataSet &ClientDataSet1() const { return m_bill; }
    // The kept id of a head column ("customerid", "providerid", ...; 0 for none) and its warranty class.
    int keptId(const QString &column) const;
    void keepId(const QString &column, int id);
    int billType() const;

    // Loads the bill and its detail sets; a failed read leaves what it would have filled empty.
    void LoadBill();
    void LoadBillDetails();
    // The customer kind: formal (false) or temporary (true).
    void SetCustomerKind(bool temporary);
    // 新增 of the four tabs.
    void SpeedButton5Click();
    void SpeedButton2Click();
    void SpeedButton4Click();
    void SpeedButton10Click();
    // 删除 of the tab of a grid, after the question.
    void deleteLine(ListView *grid);
    // The cell button of a line's column (charge class, stores, work-log times): opens its picker.
    void EditButtonClick(ListView *grid, int sourceRow, int column);
    // Checks and sends the changes; true when the server took them or nothing changed.
    bool SaveBill();
    void BitBtn1Click();
    // Leaving the model box with a model the catalogue does not hold: offers to add it.
    void BoxGoodsmodalExit();
    void ChooseGoodsType();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Rp_repair_edit1.cpp: the frame, the head's filling and the locks of the modes.
    void buildTop();
    void buildHead();
    QWidget *buildGridPage(ListView *grid, QToolButton *add, QToolButton *remove, const QString &title);
    void buildFaultPage();
    void placeHead();
    void fillHead();
    void lockSettlement();
    void lockPrices();
    QList<QWidget *> enterOrder() const;
    // Rp_repair_edit_head.cpp: the boxes' lookups and checks as the operator edits them.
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
    void pickFaults(QWidget *target, const QString &field, QWidget *next);
    // Rp_repair_edit_grids.cpp: the detail grids.
    void declareGrids();
    void declarePriceGrid(ListView *grid, bool parts);
    void postLine(ListView *grid, int row, const QVariantMap &values);
    void couplePrices(ListView *grid, int row, const QVariantList &before);
    QVariantList pricesOf(ListView *grid, int row) const;
    void changeChargeClass(ListView *grid, int row);
    void chooseStore(int row, bool waste);
    void pickWorkTime(int row, const QString &field);
    bool gridLocked(const ListView *grid) const;
    // Rp_repair_edit_save.cpp: the checks and the request.
    QString setText() const;
    bool headRefused();
    bool partLineRefused();

    DataSet m_bill;
    WorkOrderLookup *m_heads = nullptr; // customer, salesman, department, priority, source, repair mode
    QHash<QString, std::pair<LookupHost *, int>> m_lookupIds; // head ids kept by a lookup target
    LookupHost *m_names = nullptr; // one-column list: service progress, brand, model
    LookupHost *m_parties = nullptr; // two-column list: shop, maker, information-fee party
    TreeLookupHost *m_types = nullptr;
    int m_modelTarget = -1;
    QVariantList m_priceSnapshot; // a line's prices before the operator's edit
    bool m_shown = false;
    bool m_pricesLocked = false;
};

// Opens the repair bill editor as the work-order lists do: tests the mode's right (dispatch 1500103, settlement
// 1600114), shows the editor modally and tells whether the bill was saved (the list then re-reads its row).
bool EditRepairBill(QWidget *owner, int repairId, int mode);
