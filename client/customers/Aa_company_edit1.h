#pragma once

#include <QDialog>
#include "WireRowRequests.h"

#include <QJsonArray>

class LookupComboBox;
class QCheckBox;
class QLineEdit;
class QPushButton;
class TForm_AA_Tree_Select1;
class TreeLookupHost;

// What an operator typed into a bill's partner box, split for the quick add: single-byte digits and "-" are the
// phone, every other character the name.
struct TypedPartner
{
    QString name;
    QString phone;
};
TypedPartner splitTypedPartner(const QString &typed);

// 新增资料: adds a trading partner that a bill form did not find, in one request in which the server draws its code
// (customer series when 客户标志 is ticked, else the partner series). The caller ticks (and may fix) the role box,
// prefills the boxes from what was typed, and after ShowModal reads Accepted and NewCompanyId.
class TForm_AA_Company_Edit1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_Company_Edit1(QWidget *owner);

    int Accepted = 0;
    int NewCompanyId = 0;

    QLineEdit *Edit1; // 名称
    LookupComboBox *BoxType;
    QLineEdit *Edit2; // 联系人
    QLineEdit *Edit4; // 联系电话
    QLineEdit *Edit3; // 地址
    QCheckBox *CheckBox1; // 客户标志
    QCheckBox *CheckBox2; // 厂商标志
    QCheckBox *CheckBox3; // 商场标志
    QCheckBox *CheckBox4; // 物流标志
    QCheckBox *CheckBox5; // 会员标志
    QPushButton *BitBtn2; // 保存
    QPushButton *BitBtn3; // 取消

    // Fills the name and contact with the typed text's name part and the phone with its phone part, each only when
    // it is not empty.
    void Prefill(const QString &typed);
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool refuse(const QString &message, QWidget *focus);
    bool checkBoxes();
    RowInsertRequest insertRequest() const;

    TForm_AA_Tree_Select1 *m_tree;
    TreeLookupHost *m_treeHost;
    QString m_treeKey; // the key column of the categories loaded
};
