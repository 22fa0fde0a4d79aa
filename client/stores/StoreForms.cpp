/*
 * Connects the store forms to the rest of the client. Each pick function opens its dialog, waits
 * for it and converts the result into PickedRows, with nullopt for no choice. installStorePickers
 * puts these functions behind the picker kinds, and registerStoreForms does that, adds the grid
 * defaults and registers the store catalogue.
 */
#include "stores/StoreForms.h"

#include "Money.h"
#include "core/Picking.h"
#include "shell/FormRegistry.h"
#include "stores/Aa_price_select1.h"
#include "stores/Aa_price_select2.h"
#include "stores/Aa_store.h"
#include "stores/Aa_store_select1.h"
#include "stores/Aa_store_select2.h"

using namespace Qt::Literals::StringLiterals;

namespace {
std::optional<PickedRows> pickStore(QWidget *owner, const PickerOptions &options)
{
    TForm_AA_Store_Select2 picker(owner);
    // Set before exec, because the list's condition reads it when the stores are loaded.
    picker.StoreKind = options.storeKind;
    picker.exec();
    if (picker.Chosen != 1)
        return std::nullopt;
    return PickedRows { QVariantMap { { u"storeid"_s, picker.StoreId }, { u"name"_s, picker.StoreName } } };
}

std::optional<PickedRows> pickStores(QWidget *owner, const PickerOptions &)
{
    TForm_AA_Store_Select1 picker(owner);
    picker.exec();
    // An empty list and nullopt differ: the first is a confirmed choice with nothing ticked, the
    // second no confirmation.
    return picker.Chosen == 1 ? std::optional(picker.tickedStores()) : std::nullopt;
}

std::optional<PickedRows> pickPriceNames(QWidget *owner, const PickerOptions &)
{
    TForm_AA_Price_Select1 picker(owner);
    picker.exec();
    if (picker.Chosen != 1)
        return std::nullopt;
    PickedRows rows;
    for (const QString &name : picker.tickedNames())
        rows.append({ { u"pricename"_s, name } });
    return rows;
}

std::optional<PickedRows> pickPriceHistory(QWidget *owner, const PickerOptions &options)
{
    TForm_AA_Price_Select2 picker(owner);
    picker.BillKind = options.mode;
    picker.GoodsId = options.goodsId;
    picker.PartnerId = options.partnerId;
    picker.exec();
    if (picker.Chosen != 1)
        return std::nullopt;
    // The dialog hands out a double; it becomes Money again here, the type pressLineButton then
    // writes into oldprice.
    return PickedRows { QVariantMap { { u"price"_s, QVariant::fromValue(Money::fromDouble(picker.ChosenPrice)) } } };
}
}

void installStorePickers()
{
    setPicker(PickerKind::Store, &pickStore);
    setPicker(PickerKind::Stores, &pickStores);
    setPicker(PickerKind::PriceNames, &pickPriceNames);
    setPicker(PickerKind::PriceHistory, &pickPriceHistory);
}

void registerStoreForms()
{
    installStorePickers();
    registerStoreGridDefaults();
    // The form is added once: on a repeated call hasForm finds the name and the registration is
    // skipped.
    if (!FormRegistry::hasForm(u"TForm_AA_Store"_s))
        FormRegistry::addForm(u"TForm_AA_Store"_s, [](QWidget *owner) { return new TForm_AA_Store(owner); });
}
