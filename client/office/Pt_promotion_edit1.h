#pragma once

#include "DataSet.h"
#include "WireRequests.h"

#include <QDialog>

class DateBox;
class ListView;
class LookupComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class WorkOrderLookup;

// Sends a promotion visit request of module 7 as the logged-in operator: flag 0 saves the head's set list (action
// 2, 0 when it is empty), 1 ends the visit after it (the pass flag), 2 deletes it, 3 reverses its end. The server's
// reply; throws when the request could not be made.
Reply sendPromotionBill(int flag, int headAction, int promotionId, const QString &setList);

// The promotion visit editor: the visit of the promotion list's selected row, one at a time, stepping through the
// list. 保存 sends only the head fields that changed (set list; nothing at all when none did); 结束 sends them with
// the pass flag, which ends the visit. An ended visit is shown, never changed.
class TForm_PT_Promotion_Edit1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_PT_Promotion_Edit1(QWidget *owner = nullptr);

    ListView *CallerList = nullptr;
    int CallerItem = -1; // the source row of CallerList shown
    bool Saved = false;

    QLineEdit *Edit1; // 客户名称
    QLineEdit *Edit2; // 联系人
    QLineEdit *Edit3; // 联系电话
    QLineEdit *Edit5; // 地址
    QLineEdit *Edit6; // 单据编号
    QDateEdit *DateTimePicker1; // 计划日期
    LookupComboBox *BoxDepartment; // 业务部门
    LookupComboBox *BoxSalesman; // 拜访员
    DateBox *MaskEdit1; // 拜访日期, empty until the visit is made
    LookupComboBox *BoxPTType; // 拜访形式
    LookupComboBox *BoxPTResult; // 拜访结果
    QPlainTextEdit *Memo1; // 拜访内容
    QPlainTextEdit *Memo2; // 备注
    QPushButton *SpeedButton1; // 前一记录
    QPushButton *SpeedButton2; // 后一记录
    QPushButton *BitBtn3; // 结束
    QPushButton *BitBtn1; // 保存
    QPushButton *BitBtn2; // 退出
    WorkOrderLookup *Lookups;

    void LoadBill();
    // 前一记录 (-1) and 后一记录 (+1): the neighbouring row of the calling list, when there is one.
    void MoveCaller(int step);
    void BitBtn1Click(); // 保存
    void BitBtn3Click(); // 结束
    // The changed head fields as the save sends them, without the last comma.
    QString setList() const;
    // Flag 0 saves, 1 ends; true on success.
    bool SaveBill(int flag);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *customerPanel();
    QWidget *billPanel();
    QWidget *bottomBar();
    void finish(const QString &question);

    int m_billId = 0;
    DataSet m_record;
    bool m_loaded = false;
};
