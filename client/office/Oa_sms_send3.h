#pragma once

#include "office/SmsSendDialog.h"

#include <QStringList>

class DataSet;
class QComboBox;

// "发送短信" about one installation or repair work order: to its customer (Target 0) or to its technicians (1). A
// template (短信模板) chosen in ComboBox4 is filled with the order's values and may be edited before it is sent.
class TForm_OA_Sms_Send3 : public SmsSendDialog
{
    Q_OBJECT

public:
    explicit TForm_OA_Sms_Send3(QWidget *owner = nullptr);

    int Target = 0; // 0 the order's customer, 1 its technicians
    int BillKind = 0; // 0 installation order, 1 repair order
    int BillId = 0;

    QComboBox *ComboBox4; // 模板名称

    // The placeholders of the template with the order's values in their place, in the templates' placeholder order.
    QString FillSmsTemplate(const QString &text) const;
    // Reads the recipients and the order's values (on show).
    void loadOrder();
    // The templates in use, at the first drop-down of ComboBox4.
    void loadTemplates();
    // A template chosen: the text box gets it filled; the empty entry keeps the text.
    void templateChosen(int index);

    // The order's values, by placeholder; empty until loaded.
    const QStringList &orderValues() const { return m_values; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void takeValues(const DataSet &order);

    QStringList m_values;
    bool m_loaded = false;
};
