#pragma once

#include "core/Picking.h"
#include "templates/Rp_repair_edit_boxes.h"

#include <QDialog>
#include <QVariantMap>

#include <functional>

class DataSetModel;
class DateBox;
class LookupComboBox;
class LookupHost;
class TreeLookupHost;
class TForm_AA_Tree_Select1;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// What sets the product rows of a repair registration apart from those of an installation registration.
struct ProductRowDeclaration
{
    WorkOrderKind kind;
    QString objectName;
    QString title;
    // The free text of the appliance (a repair's reported fault, an installation's content), its caption, the
    // refusal of a text over 500 characters and the picker whose ticked names fill it.
    QString contentField;
    QString contentCaption;
    QString contentTooLong;
    PickerKind contentPicker; // the picker whose ticked names replace the content
};

// The product rows of a work-order registration, one appliance each. The editor writes straight into the rows its
// opener attaches to DataSource1 and asks the server only for its lists, a goods category's defaults and the
// adding of a model that the goods catalogue does not hold. A kind of registration adds its own flags and dates.
class ProductRowEditor : public QDialog
{
    Q_OBJECT

public:
    // Set by the opener before it shows the editor.
    DataSetModel *DataSource1 = nullptr; // the opener's product rows
    int CurrentRow = -1; // the row corrected in mode 1
    int EditMode = 0; // 0 a new row, 1 the current row

    // Armed when the model box is typed in or dropped down; disarmed when the operator declined to add the model.
    bool ModelTextEdited = true;

    LookupComboBox *BoxBrand;
    LookupComboBox *BoxGoodstype;
    LookupComboBox *BoxGoodsmodal;
    LookupComboBox *BoxShop;
    QLineEdit *Edit4; // 序列号1
    QLineEdit *Edit9; // 序列号2
    QLineEdit *Edit15; // the appliance's text (报称故障, 安装内容)
    QLineEdit *Edit5; // 商场单号
    QLineEdit *Edit10; // 购机发票
    DateBox *MaskEdit1; // 购买日期
    DateBox *MaskEdit2; // 生产日期
    QLineEdit *Edit12; // 时限(天)
    QLineEdit *Edit14; // 业绩点
    QCheckBox *CheckBox2; // 需回访标志
    QToolButton *SpeedButton1; // the appliance's text from its picker
    QToolButton *SpeedButton6; // 前一记录
    QToolButton *SpeedButton7; // 后一记录
    QPushButton *BitBtn1; // 保存新增
    QPushButton *BitBtn2; // 保存退出
    QPushButton *BitBtn3; // 取消退出
    QLabel *GoodsTypeLabel; // 产品类别：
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
    ProductRowEditor(QWidget *owner, ProductRowDeclaration declaration);

    // A flag of the row: its box, its field and its state on a new row.
    void addFlag(QCheckBox *box, const QString &field, std::function<bool()> byDefault);
    // A date of the row beside 购买日期 and 生产日期.
    void addDate(DateBox *box, const QString &field);
    // Lays the boxes out and adds their lists once the kind's own boxes are added: `tail` follows 生产日期 two to a
    // line, the flags close.
    void placeBoxes(const QList<std::pair<QString, QWidget *>> &tail);
    // Whether a row needs a goods category; its caption is then red.
    void setGoodsTypeRequired(bool required);

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Flag
    {
        QCheckBox *box;
        QString field;
        std::function<bool()> byDefault;
    };

    void buildBoxes();
    void addLookups();
    QString modelConditions() const;
    QString modelFilter(const QString &quoted) const;
    void chooseModel(int brand, const QString &brandName, int type, const QString &typeName);
    void addModel();
    void step(int offset);
    void showRowTexts();
    std::pair<QString, QWidget *> refusal() const;
    QVariantMap typedRow() const;
    void leaveBox(QObject *box);
    bool enterPressed(QObject *box);

    ProductRowDeclaration m_declaration;
    QList<Flag> m_flags;
    QList<std::pair<DateBox *, QString>> m_dates;
    bool m_goodsTypeRequired = false;
    LookupHost *m_names = nullptr; // the one-column list of the brand and model boxes
    LookupHost *m_shops = nullptr;
    TreeLookupHost *m_types = nullptr;
    int m_brandTarget = 0;
    int m_modelTarget = 0;
    bool m_treeLoaded = false;
};
