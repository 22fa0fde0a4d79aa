#pragma once

#include <QDialog>

class DataSetModel;
class DateBox;
class LookupComboBox;
class LookupHost;
class TreeLookupHost;
class TForm_AA_Tree_Select1;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// "维修产品": the product rows of a repair registration, one appliance each. The editor writes straight into the
// rows its opener attaches to DataSource1 and asks the server only for its lists, a goods category's defaults and
// the adding of a model that the goods catalogue does not hold.
class TForm_RP_Devicedetail_Edit1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_RP_Devicedetail_Edit1(QWidget *owner = nullptr);

    // Set by the opener before it shows the editor.
    DataSetModel *DataSource1 = nullptr; // the opener's product rows
    int CurrentRow = -1; // the row corrected in mode 1
    int EditMode = 0; // 0 a new row, 1 the current row
    // The new row's flags, from the registration's repair mode.
    bool DefaultVisit = false;
    bool DefaultQc = false;
    bool DefaultDelivery = false;

    // Armed when the model box is typed in or dropped down; disarmed when the operator declined to add the model.
    bool ModelTextEdited = true;

    LookupComboBox *BoxBrand;
    LookupComboBox *BoxGoodstype;
    LookupComboBox *BoxGoodsmodal;
    LookupComboBox *BoxShop;
    QLineEdit *Edit4; // 序列号1
    QLineEdit *Edit9; // 序列号2
    QLineEdit *Edit15; // 报称故障
    QLineEdit *Edit5; // 商场单号
    QLineEdit *Edit10; // 购机发票
    DateBox *MaskEdit1; // 购买日期
    DateBox *MaskEdit2; // 生产日期
    DateBox *MaskEdit3; // 安装日期
    QLineEdit *Edit12; // 时限(天)
    QLineEdit *Edit14; // 业绩点
    QCheckBox *CheckBox1; // 需取机标志
    QCheckBox *CheckBox2; // 需回访标志
    QCheckBox *CheckBox3; // 返修标志
    QCheckBox *CheckBox4; // 需质检标志
    QToolButton *SpeedButton1; // 报称故障 from the fault picker
    QToolButton *SpeedButton6; // 前一记录
    QToolButton *SpeedButton7; // 后一记录
    QPushButton *BitBtn1; // 保存新增
    QPushButton *BitBtn2; // 保存退出
    QPushButton *BitBtn3; // 取消退出
    TForm_AA_Tree_Select1 *GoodsTypeTree;

    // The chosen entries (0: none).
    int brandId() const;
    int goodsTypeId() const;
    int goodsId() const;
    int shopId() const;

    // 0 clears the form for a new row, 1 shows the current row, 2 takes the ids and dates of the row just posted.
    void ShowProductRow(int how);
    // Posts the form as a new row or into the current row; false (the refusal shown) when a check fails.
    bool SaveProductRow(bool asNew);
    // A node of the goods-category tree was chosen: its time limit and performance points (0 for none).
    void ChooseGoodsType();
    // Leaving the model box with a model the catalogue does not hold: offers to add it.
    void BoxGoodsmodalExit();
    void SpeedButton1Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildBoxes();
    void placeBoxes();
    void addLookups();
    QString modelConditions() const;
    QString modelFilter(const QString &quoted) const;
    void chooseModel(int brand, const QString &brandName, int type, const QString &typeName);
    void addModel();
    void step(int offset);
    std::pair<QString, QWidget *> refusal() const;
    QVariantMap typedRow() const;
    void leaveBox(QObject *box);
    bool enterPressed(QObject *box);

    LookupHost *m_names = nullptr; // the one-column list of the brand and model boxes
    LookupHost *m_shops = nullptr;
    TreeLookupHost *m_types = nullptr;
    int m_brandTarget = 0;
    int m_modelTarget = 0;
    bool m_treeLoaded = false;
};
