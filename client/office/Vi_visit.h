#pragma once

#include "WireRequests.h"

#include <QDialog>

#include <utility>

class ListView;
class LookupComboBox;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TreeView;
class WorkOrderLookup;

// 回访客户: one return visit of a settled delivery, installation or repair, chosen in the calling settlement list:
// who visited, when and how, whom they spoke to, the customer's opinion, a remark and one answer per visit title from
// the tree of titles and contents. 确定 records the visit; the form then walks on through the calling list.
class TForm_VI_Visit : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_VI_Visit(QWidget *owner = nullptr);

    int SourceKind = 1; // 1 delivery, 2 installation, 3 repair
    ListView *CallerList = nullptr;
    int CallerItem = -1; // the source row of CallerList being visited
    bool Saved = false;

    QLineEdit *Edit1; // 客户名称
    QLineEdit *Edit2; // 联系人
    QLineEdit *Edit3; // 联系电话
    QLineEdit *Edit5; // 地址
    QLineEdit *Edit4; // 业务单号
    QCheckBox *CheckBox1; // 需回访标志
    QLineEdit *Edit6; // 回访单号, shown only
    QDateEdit *DateTimePicker1; // 回访日期
    LookupComboBox *BoxDepartment; // 回访部门
    LookupComboBox *BoxSalesman; // 回访员
    LookupComboBox *BoxVisittype; // 回访形式
    QLineEdit *Edit7; // 被回访人
    TreeView *TreeView1; // 回访内容: titles with their contents, one checked content per title
    QPlainTextEdit *Memo1; // 客户意见
    QPlainTextEdit *Memo2; // 备注
    QPushButton *SpeedButton1; // 前一记录
    QPushButton *SpeedButton2; // 后一记录
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 退出
    QMenu *PopupMenu1;
    WorkOrderLookup *Lookups;

    void LoadVisitTree();
    void LoadVisitSource();
    // 前一记录 (-1) and 后一记录 (+1): the neighbouring row of the calling list, when there is one.
    void MoveCaller(int step);
    void BitBtn1Click();
    // The column list and the value list of the new visit, as the save sends them.
    std::pair<QString, QString> headColumns() const;
    // One new content row per checked content, in tree order.
    DetailTableChanges contentRows() const;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *headPanel();
    QWidget *bottomBar();
    bool refuseVisit();
    bool saveVisit();

    int m_sourceId = 0;
    bool m_loaded = false;
};
