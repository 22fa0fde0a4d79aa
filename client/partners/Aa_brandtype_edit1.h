#pragma once

#include <QDialog>
#include <QVariantMap>

class DataSetModel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// "包含产品品牌类别": one brand (and optionally one goods category) a partner covers, with its two settlement
// attributes. It edits the partner editor's pending coverage rows only; the partner's save sends them.
class TForm_AA_BrandType_Edit1 : public QDialog
{
    Q_OBJECT

public:
    TForm_AA_BrandType_Edit1(DataSetModel *rows, int currentRow, QWidget *owner);

    int EditMode = 0; // 0 a new row, 1 the current row
    int CurrentRow = -1;

    QComboBox *ComboBox1; // 产品品牌
    QComboBox *BoxType; // 产品类别
    QComboBox *ComboBox2; // 保内结算属性
    QComboBox *ComboBox3; // 信息费结算属性
    QLineEdit *Edit2; // 备注
    QToolButton *SpeedButton1; // 前一记录
    QToolButton *SpeedButton2; // 后一记录
    QPushButton *BitBtn1; // 保存新增
    QPushButton *BitBtn2; // 保存退出
    QPushButton *BitBtn3; // 取消退出

    // 0 clears the boxes, 1 shows the current row, 2 takes the row as saved.
    void LoadRow(int how);
    bool ConfirmLeave();
    // 0 appends a row, 1 changes the current one; true when saved or nothing changed.
    bool SaveRow(int mode);
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QVariantMap shownValues() const;
    void step(int offset);
    void fillChoices();

    DataSetModel *m_rows;
    QVariantMap m_loaded;
    bool m_skipQuestion = false;
};
