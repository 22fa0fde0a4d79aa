#pragma once

#include "DataSet.h"
#include "Money.h"
#include "core/CallerHandover.h"
#include "kit/ListView.h"
#include "templates/RegistrationForm.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QVariantMap>

class QHBoxLayout;
struct WorkOrderMaster;

// What sets a repair registration apart from an installation registration.
struct RegistrationDeclaration
{
    WorkOrderKind kind;
    QString objectName;
    QString caption; // the form's caption and the rights module of its refusals
    QString modeCaption; // 维修方式, 安装方式
    HeadLookup modeLookup; // its key column is also the bills' column
    QStringList modeFlags; // the mode's flags that seed new product rows
    QString classCaption; // 维修类别, 安装类别
    int billNumberKind;
    QString addRight;
    QString savedMessage;
    QString noProductMessage;
    QList<ListColumn> productColumns;
    DataSet productRows;
    // The product row's texts sent beside the serial numbers, its texts and dates after the shop, its flags.
    QStringList rowTexts;
    QStringList rowShopTexts;
    QStringList rowFlags;
    // The fields of a product row that a copy takes over.
    QStringList copiedFields;
};

// A work-order registration: one customer's request, with one product row per appliance and the technicians sent.
// Saving opens one work order per product row, all with the same head and technicians, in one request; the new work
// orders wait in dispatch. A kind of registration gives its declaration, its product-row editor, its popup menu and
// what follows a save. The head's warranty class is BoxBillType.
class WorkOrderRegistration : public RegistrationForm
{
    Q_OBJECT

public:
    LookupComboBox *BoxInstallmode; // the repair or installation mode
    LookupComboBox *BoxSource;
    ListView *DBGridEh2; // 产品资料
    ListView *DBGridEh6; // 技术员
    QToolButton *SpBtEdit;
    QToolButton *SpeedButton3; // 复制产品
    QLineEdit *Edit13; // copies

    QString LastBillCode;

    // The product grid's columns: the appliance with its text (caption, field), shop and purchase, `dates` after
    // 生产日期, time limit and points, then `flags` shown ticked as √; each pair is a caption and a field.
    static QList<ListColumn> productColumns(const std::pair<QString, QString> &content,
        const QList<std::pair<QString, QString>> &dates, const QList<std::pair<QString, QString>> &flags);
    // The empty product rows of a kind: the appliance's fields, its text field and its flags.
    static DataSet emptyProductRows(const QString &contentField, const QStringList &flags);

    DataSetModel *productRows() const;
    DataSetModel *technicianRows() const;
    int customerId() const;
    // Appends a product row of these fields (others empty); its index.
    int appendProductRow(const QVariantMap &row);

    void NewBill();
    void OpenEmptyDetails();
    bool SaveNewBills();
    void BitBtn1Click();
    void SpBtAddClick();
    void SpBtEditClick();
    void MenuItem3Click();
    void SpeedButton3Click();
    void N1Click();
    void ImportCallerInfo();
    // 外部转入登记: a new registration for the customer and appliance of the work order a list handed over.
    void NewBillFromTransfer();
    void ImportTransferredBill();
    // Quotes earlier work orders (`sourceKind` 0 installations, any other value repairs): each becomes a product
    // row that refers to it, unless a row refers to it already; the head takes the customer of the last one.
    void QuoteWorkOrders(int sourceKind, const QList<int> &billIds);
    // Adds the product rows of quoted sales lines (the sales line picker's values by name) as the kind quotes one
    // (quoteSaleLine), with the product grid's drawing suspended.
    void QuoteSaleLines(const DataSet &lines);
    void SpBCustomer1Click();

protected:
    WorkOrderRegistration(QWidget *owner, RegistrationDeclaration declaration);

    // Chooses a customer handed over from elsewhere, with its kind and debt.
    void takeCustomer(int id, const QString &name, const Money &balance);
    // The customer, contact and staff of a quoted line or work order (its values by field) fill the head; a source
    // without a customer leaves the temporary one.
    void takeHandedHead(const std::function<QVariant(const QString &)> &value);
    // Quotes one sales line, read by field: the kind's head and product rows; nothing by default.
    virtual void quoteSaleLine(const std::function<QVariant(const QString &)> &value) { Q_UNUSED(value) }
    // The appliance of a quoted sales line as a product row that refers to the line as `referType`: its goods,
    // brand and category, the sale's shop, date and invoice.
    static QVariantMap saleLineAppliance(const std::function<QVariant(const QString &)> &value, int referType);
    // Appends the row once for each whole appliance of a quantity (a fraction of one counts none).
    void appendAppliances(const QVariantMap &row, const QVariant &quantity);
    // The date of a date-time text; the empty text for none.
    static QString datePart(const QVariant &value);
    // An item of the popup menu 引用单据 pops up, named as the callers find it.
    QAction *addMenuItem(const QString &text, const QString &name, bool shown = true);
    // The line of 新单, 保存新增 and 退出, for a kind's own controls on its left.
    QHBoxLayout *buttonLine() const { return m_buttonLine; }
    // The product-row editor of the kind: a new row (mode 0) or the current one (mode 1).
    virtual void editProductRow(int mode) = 0;
    // The chosen mode's flags (the declared ones, each 0 or 1), given to product rows added afterwards.
    virtual void takeModeFlags(const QVariantMap &flags) = 0;
    // The product-row flags those give a row added now, by field.
    virtual QVariantMap modeDefaults() const = 0;
    // What the kind does at a new registration and after its bills were saved.
    virtual void newBillStarted() { }
    virtual void billsSaved() { }
    const RegistrationDeclaration &declaration() const { return m_declaration; }

    void startBill() override;
    bool enterPressed(QObject *box) override;

private:
    void buildHead();
    QWidget *headPanel();
    QWidget *detailTabs();
    void connectActions();
    void addLookups();
    void readDefaultMode();
    void takeMode(int id, const QString &name, const std::function<QVariant(const QString &)> &value);
    void addTechnicians();
    // Reads a work order (`sourceKind` as QuoteWorkOrders) into the head's customer and a new product row, which
    // refers to it when `quoted`; false when it could not be read.
    bool importWorkOrder(int sourceKind, int billId, bool quoted);
    bool refuseHead();
    std::pair<QString, QString> headColumns() const;
    std::pair<QString, QString> rowColumns(int row) const;
    WorkOrderMaster saveRequest() const;

    RegistrationDeclaration m_declaration;
    QHBoxLayout *m_buttonLine = nullptr;
};
