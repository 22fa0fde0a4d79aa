#pragma once

#include "DataSet.h"
#include "kit/ListView.h"

#include <QDate>
#include <QDialog>

#include <functional>

class QPushButton;
class QTabWidget;

// The account set's settings ("系统设置"): the values of the settings rows and the numbering rules of the bills,
// checked as they are stored and saved together by an administrator.
class TForm_XT_Config : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool Saved MEMBER Saved)

public:
    explicit TForm_XT_Config(QWidget *owner = nullptr);

    QTabWidget *PageControl1;
    ListView *DBGridEh2; // settings rows
    ListView *DBGridEh6; // numbering rules
    QPushButton *BitBtn4; // 保存
    QPushButton *BitBtn1; // 退出
    const DataSet &ClientDataSet2() const { return DBGridEh2->rows()->dataSet(); }
    const DataSet &ClientDataSet6() const { return DBGridEh6->rows()->dataSet(); }
    bool Saved = false;
    // Today's date for the numbering examples.
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

    // The value a settings row stores: the check that its remark (or, for row 1, the page size) asks for.
    static QString CheckedValue(int accountSetId, const QString &remark, const QString &value);
    // The sample number of a rule on a date; code type and start number as the form stores them.
    static QString NumberingExample(const QString &billMark, const QString &codeType, const QString &separator,
        const QString &startNo, bool dateSeparator, QDate today);

    // Loads both tables (a failure leaves the grids empty).
    void LoadRows();
    // Stores a value typed or chosen for a settings row, after its check.
    void SetSettingValue(int row, const QString &value);
    // A double click on a yes/no value: "0" becomes "1", anything else "0".
    void ToggleSetting(int row);
    // Stores a typed or picked field of a numbering rule; the code type, start number and example follow the rule.
    void SetNumberingField(int row, const QString &field, const QString &value);
    // Double click on "编号按部门生成" or "日期包含分隔符".
    void ToggleNumberingFlag(int row, const QString &field);
    // 保存: true when the server accepted the changes (the form then closes) or nothing had changed.
    bool SaveClick();
    // Closing with unsaved edits asks whether to save them first; a failed save keeps the form open.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void makeSettingsGrid();
    void makeNumberingGrid();
    // The code type, start number and example follow the rest of the rule.
    void storeNumbering(int row);
    // The mark and the separator are cut to the lengths their fields hold.
    static QString numberingText(const QString &field, const QString &value);
    void settingDoubleClicked(int row, int column);
    void numberingDoubleClicked(int row, int column);
    // The value cell's button: a folder dialog for folder rows, an input box for the others.
    void ellipsis(int row);
    void inputValue(int row);

    bool m_loaded = false;
};
