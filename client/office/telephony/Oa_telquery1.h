#pragma once

#include "templates/BillList.h"

// 电话查询: the call log v_oa_teldetail by period (今日业务 first) and search field, unhandled calls red with the
// open mark, ticked; 来电处理 marks the chosen calls handled, 删除记录 deletes them with their recordings, and a
// call's recording plays here (播放录音, 停止播放) or in the desktop's player (默认播放器).
class TForm_OA_TelQuery1 : public BillList
{
    Q_OBJECT

public:
    explicit TForm_OA_TelQuery1(QWidget *owner = nullptr);

    QAction *N8; // 来电处理
    QAction *N12; // 删除记录
    QAction *N5; // 播放录音
    QAction *N7; // 停止播放
    QAction *N10; // 默认播放器
    QAction *Excel1; // 导出Excel

    void N8Click();
    // The selected row's recording; empty when none is selected.
    QString selectedRecording() const;

protected:
    ConditionDialog *makeConditionDialog() override { return nullptr; }
};
