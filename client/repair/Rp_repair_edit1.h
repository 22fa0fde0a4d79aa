#pragma once

#include "templates/WorkOrderEditor.h"

class QPlainTextEdit;

// "修改单据" of a repair bill: the work-order bill editor with the repair's installation and maintenance dates, its
// maintenance scope, the factory-return fee, four flags, the checked faults and remedies on a page of their own and
// the waste store of its part lines.
class TForm_RP_Edit1 : public WorkOrderEditor
{
    Q_OBJECT

public:
    explicit TForm_RP_Edit1(QWidget *owner = nullptr);

    int &repairid = BillId;

    DateBox *MaskEdit3; // 安装日期
    DateBox *MaskEdit4; // 维保截止
    QLineEdit *Edit3; // 维保范围
    QLineEdit *Edit19; // 返厂费用
    QCheckBox *CheckBox4; // 需质检标志
    QCheckBox *CheckBox1; // 需取机标志
    QCheckBox *CheckBox3; // 返修标志
    QPlainTextEdit *Memo2; // 检测故障
    QPlainTextEdit *Memo3; // 维修措施
    QToolButton *SpeedButton7; // 选择检测故障
    QToolButton *SpeedButton8; // 选择维修措施
    QToolButton *const SpeedButton1 = ContentButton; // 选择报称故障
    QToolButton *const SpeedButton5 = AddTechnicians;
    QToolButton *const SpeedButton6 = DeleteTechnician;
    QToolButton *const SpeedButton2 = AddServices;
    QToolButton *const SpeedButton3 = DeleteService;
    QToolButton *const SpeedButton4 = AddParts;
    QToolButton *const SpeedButton9 = DeletePart;
    QToolButton *const SpeedButton10 = AddWorkLog;
    QToolButton *const SpeedButton11 = DeleteWorkLog;

protected:
    QList<std::pair<QString, QWidget *>> fieldsAfter(const QWidget *box) const override;
    QList<QCheckBox *> headFlags() const override;
    QList<WorkOrderHeadColumn> columnsAfter(const QString &column) const override;
    QList<TextLimit> limitsAfter(const QWidget *box) const override;
    QList<QLineEdit *> ownAmounts() const override;
    void addPages() override;
    void pickContent() override;
    QString partLineRefusal(const DataSet &parts, int row) const override;

private:
    void pickFaults(QWidget *target, const QString &field, QWidget *next);
};

// Opens the repair bill editor as the work-order lists do: tests the mode's right (dispatch 1500103, settlement
// 1600114), shows the editor modally and tells whether the bill was saved (the list then re-reads its row).
bool EditRepairBill(QWidget *owner, int repairId, int mode);
