#pragma once

#include <QDialog>

#include <optional>

class ListView;
class QPushButton;

// "报表配置": the print layouts of print.db (use flag 0, by print code) with their default and custom titles and
// template files. A layout's template in Print/ can be opened in the report designer, put back from the shipped
// copy in Print_bak/, and its custom title changed. Local to this computer.
class TForm_PR_PrintConfig : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_PR_PrintConfig(QWidget *owner = nullptr);

    ListView *DBGridEh6;
    QPushButton *BitBtn1; // 编辑报表
    QPushButton *BitBtn2; // 恢复默认
    QPushButton *BitBtn4; // 编辑自定义标题
    QPushButton *BitBtn3; // 退出

    // The template in use and the shipped copy of a template file name.
    static QString TemplatePath(const QString &printFile);
    static QString ShippedPath(const QString &printFile);

    void EditClick();
    void RestoreClick();
    void TitleClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();
    int currentRow() const;
    // A field of the current layout's row.
    QVariant currentValue(const QString &field) const;
    // The current layout's template file name; nothing for an empty list, and the text shown for a layout
    // without one.
    std::optional<QString> chosenFile(const QString &noFileText) const;

    bool m_loaded = false;
};

// Adds the column editor and the print template settings to the forms the main menu reaches.
void registerLayoutSettingsForms();
