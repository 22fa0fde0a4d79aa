#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The list of the records a batch command failed to process, one line per record.
class TForm_AA_ShowBillInfo : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_ShowBillInfo(QWidget *parent = nullptr);

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QPlainTextEdit *Memo1;
    QPushButton *BitBtn3;

    // The line of one failed record: its code or name, "：" and the server's message or the command's own text.
    static QString FailureLine(const QString &record, const QString &message);

protected:
    void showEvent(QShowEvent *event) override;
};
