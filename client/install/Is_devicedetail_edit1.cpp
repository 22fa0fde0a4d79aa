/*
 * Fits the shared product row editor to installations through declared texts, a content field and
 * a picker, then adds the return-visit flag and the goods category rule.
 */
#include "install/Is_devicedetail_edit1.h"

#include "core/ClientSession.h"

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

TForm_IS_Devicedetail_Edit1::TForm_IS_Devicedetail_Edit1(QWidget *owner)
    : ProductRowEditor(owner,
        { .kind = WorkOrderKind::Installation,
            .objectName = u"Form_IS_Devicedetail_Edit1"_s,
            .title = u"安装产品"_s,
            .contentField = u"installcontent"_s,
            .contentCaption = u"安装内容"_s,
            .contentTooLong = u"安装内容太长！"_s,
            .contentPicker = PickerKind::InstallContents })
{
    // The lambda reads DefaultNeedVisit when it is called, not now. Callers can set the member
    // only after construction, so a value copied here would stay false.
    addFlag(CheckBox2, u"needvisit"_s, [this] { return DefaultNeedVisit; });
    placeBoxes({ { u"时限(天)"_s, Edit12 }, { u"业绩点"_s, Edit14 } });
    setGoodsTypeRequired(Session().InstallGoodsTypeLimit);
}
