#pragma once

#include "templates/WorkOrderEditor.h"

// "修改单据" of an installation bill: the work-order bill editor with the installation's mode, warranty classes
// (保外, 保内, 免费), installation content and its picker, and the code of the sales bill it quotes. With the account
// set's goods-type requirement the goods type is needed and its caption is red.
class TForm_IS_Edit1 : public WorkOrderEditor
{
    Q_OBJECT

public:
    explicit TForm_IS_Edit1(QWidget *owner = nullptr);

    QLineEdit *Edit3; // 引用单号
    QToolButton *const SpeedButton7 = ContentButton; // 选择安装内容
    QToolButton *const SpeedButton5 = AddTechnicians;
    QToolButton *const SpeedButton6 = DeleteTechnician;
    QToolButton *const SpeedButton1 = AddServices;
    QToolButton *const SpeedButton3 = DeleteService;
    QToolButton *const SpeedButton2 = AddParts;
    QToolButton *const SpeedButton4 = DeletePart;
    QToolButton *const SpeedButton8 = AddWorkLog;
    QToolButton *const SpeedButton9 = DeleteWorkLog;

protected:
    QList<std::pair<QString, QWidget *>> fieldsAfter(const QWidget *box) const override;
    QList<QCheckBox *> headFlags() const override;
    QList<WorkOrderHeadColumn> columnsAfter(const QString &column) const override;
    QList<TextLimit> limitsAfter(const QWidget *box) const override;
    void pickContent() override;
    void headFilled() override;
};

// Opens the installation bill editor as the installation lists do: tests the mode's right (dispatch 1000103,
// settlement 1100113), shows the editor modally and tells whether the bill was saved (the list then re-reads its row).
bool EditInstallBill(QWidget *owner, int installId, int mode);
