/*
 * Builds the shipping report window's controls at fixed pixel positions and attaches no handlers;
 * the derived window does that. The constructor creates the controls from top to bottom, which in
 * Qt also sets the tab order, and leaves the filter rows to createFilterRows(). That method walks
 * kRowDesigns, takes each row's kind from filterRowInfo(), stores the controls in m_rows and then
 * copies the pointers into the named members, so both lead to the same widgets. Qt's parent
 * ownership frees them.
 */
#include "tcf_rexpedicao.h"

#include "filter_rows.h"

#include "forms/num_edit.h"
#include "forms/toolbar_band.h"
#include "platform/ui/date_time_edit.h"
#include "platform/ui/lookup_combo_box.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

using shipping::FilterKind;
using shipping::FilterRow;

namespace {

constexpr int kClientWidth = 502;
constexpr int kClientHeight = 620;
// The controls are children of contentArea(), so their positions leave the tool bar band's height
// out.
constexpr int kContentHeight = kClientHeight - ToolbarBand::Height;

// Columns: check box, value control(s), search button, description.
constexpr int kMargin = 8;
constexpr int kCheckWidth = 120;
// Works out as 8 + 120 + 2 = 130; the search button then starts at 130 + 80 + 2 = 212 and the
// description at 212 + 22 + 6 = 240.
constexpr int kValueLeft = kMargin + kCheckWidth + 2;
constexpr int kCodeWidth = 80;
constexpr int kButtonSize = 22;
constexpr int kButtonLeft = kValueLeft + kCodeWidth + 2;
constexpr int kDescriptionLeft = kButtonLeft + kButtonSize + 6;
// At 494, which leaves a description 494 - 240 = 254 pixels.
constexpr int kRightEdge = kClientWidth - kMargin;
constexpr int kDateWidth = 92;
constexpr int kDateTimeWidth = 124;
// With it, the widest date row ends at 130 + 124 + 14 + 124 = 392, inside the right edge of 494.
constexpr int kToWidth = 14; // the "a" between two dates

// Rows: the company first, then the filters.
constexpr int kControlHeight = 21;
constexpr int kCompanyTop = 6;
constexpr int kFirstRowTop = 32;
// Fourteen rows put the last one at 32 + 13 * 26 = 370, ending at 391. A further row moves that
// down by 26, towards the print options, which are placed from the bottom.
constexpr int kRowPitch = 26;

// Below the rows, from the bottom up: the title panel, the grouping box
// right above it, the type box above that, the two print options.
constexpr int kPanelDesignHeight = TCF_RExpedicao::pnlBottomDesignHeight;
constexpr int kGroupHeight = 48;
constexpr int kGroupGap = 2;
// With a content height of C, the two boxes start at C - 98 and C - 148 and the two options at C -
// 170 and C - 190. Changing a height here shifts what lies above it.
constexpr int kQuebraTop = kContentHeight - kPanelDesignHeight - kGroupHeight;
constexpr int kTipoTop = kQuebraTop - kGroupGap - kGroupHeight;
constexpr int kOptionHeight = 20;
constexpr int kSecondOptionTop = kTipoTop - kGroupGap - kOptionHeight;
constexpr int kFirstOptionTop = kSecondOptionTop - kOptionHeight;

const QColor kNavy(0, 0, 128);

// How one filter row looks: names and texts of its controls (the check
// box's name and the row's kind come from the row's description in
// filter_rows.cpp). The value width applies to text rows.
struct RowDesign {
    // The key into both filterRowInfo() and m_rows.
    FilterRow row;
    const char *caption;
    // Object name of the value control, not its content; in a date row it names the start date.
    const char *value;
    const char *secondValue = nullptr; // the end date of a date row
    const char *search = nullptr;      // nullptr: the row has no search button
    // Tool tip of the search button, read only when search is set.
    const char *hint = nullptr;
    // A code row needs one: clearing an unticked code row clears this label without a null test.
    const char *description = nullptr; // nullptr: no description label
    // A text row has to set it; at 0 its edit would have no width.
    int textWidth = 0;
    // Date edits that also take the time of day where the row's option does
    // not (billing: the option takes days, the fields a time as well).
    bool editsTime = false;
};

// The order here is the order on screen and in the tab sequence. Code looping over the row table
// uses each entry's check box, so a new FilterRow needs a design here as well as its description
// in filter_rows.cpp.
const RowDesign kRowDesigns[] = {
    {.row = FilterRow::Regiao,
     .caption = "Região",
     .value = "nEdit6",
     .search = "B_Regiao",
     .hint = "",
     .description = "Label10"},
    {.row = FilterRow::Romaneio,
     .caption = "Romaneio",
     .value = "nEdit1",
     .search = "B_Romaneio",
     .hint = "Pesquisa Romaneios",
     .description = "Label1"},
    {.row = FilterRow::Pedido,
     .caption = "Pedido",
     .value = "nEdit2",
     .search = "B_Pedido",
     .hint = "Pesquisa Pedidos",
     .description = "Label2"},
    {.row = FilterRow::Agente,
     .caption = "Agente",
     .value = "nEdit5",
     .search = "B_Agente",
     .hint = "Pesquisa Pedidos",
     .description = "Label8"},
    {.row = FilterRow::Cliente,
     .caption = "Cliente",
     .value = "nEdit4",
     .search = "B_Cliente",
     .hint = "Pesquisa Clientes",
     .description = "Label6"},
    {.row = FilterRow::Produto,
     .caption = "Produto",
     .value = "nEdit3",
     .search = "B_Produto",
     .hint = "Pesquisa Produtos",
     .description = "Label3"},
    {.row = FilterRow::Linhas,
     .caption = "Linhas",
     .value = "sEdit1",
     .search = "B_Linhas",
     .hint = "Busca Linhas",
     .textWidth = kCodeWidth},
    {.row = FilterRow::Caixa,
     .caption = "No. Caixa",
     .value = "sEdit4",
     .textWidth = kCodeWidth + 2 + kButtonSize},
    {.row = FilterRow::Op,
     .caption = "Ordem de Produção",
     .value = "nEdit7",
     .search = "b_Op",
     .hint = "Pesquisa Produtos",
     .description = "Label12"},
    {.row = FilterRow::Producao,
     .caption = "Produção",
     .value = "TamrikDateTimeEdit1",
     .secondValue = "TamrikDateTimeEdit2"},
    {.row = FilterRow::Etiqueta,
     .caption = "Embalagem",
     .value = "cxDateEtiquetaInicial",
     .secondValue = "cxDateEtiquetaFinal"},
    {.row = FilterRow::Movimento,
     .caption = "Movimento",
     .value = "TamrikDateTimeEdit3",
     .secondValue = "TamrikDateTimeEdit4"},
    {.row = FilterRow::Faturamento,
     .caption = "Faturamento",
     .value = "TamrikDateTimeEdit5",
     .secondValue = "TamrikDateTimeEdit6",
     .editsTime = true},
    {.row = FilterRow::UnidadeFabril,
     .caption = "Unid. Fabril",
     .value = "sEdit2",
     .textWidth = 40},
};

// A magnifying glass, drawn at twice the size so that it stays sharp on
// scaled screens.
QIcon searchGlyph()
{
    constexpr int kScale = 2;
    QPixmap pixmap(16 * kScale, 16 * kScale);
    pixmap.fill(Qt::transparent);
    {
        // The painter ends with this block, before the pixmap is copied into the icon.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Lets the shapes be given on a 16 by 16 grid: the lens from 2 to 10.5 lands on pixels 4
        // to 21.
        painter.scale(kScale, kScale);
        painter.setPen(QPen(kNavy, 1.6));
        painter.setBrush(QColor(220, 235, 255));
        painter.drawEllipse(QRectF(2, 2, 8.5, 8.5));
        painter.setPen(QPen(kNavy, 2.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(10, 10), QPointF(14, 14));
    }
    // Makes the 32 pixels count as 16. Set before painting, it would scale the painter as well,
    // and together with scale() the glyph would come out twice too large.
    pixmap.setDevicePixelRatio(kScale);
    return QIcon(pixmap);
}

// The width follows withTime, so a caller placing something to the right of the edit has to use
// the same choice.
QDateTimeEdit *createDateEdit(QWidget *parent, const char *name, bool withTime, int left, int top)
{
    auto *edit = new ui::DateTimeEdit(withTime, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(left, top, withTime ? kDateTimeWidth : kDateWidth, kControlHeight);
    return edit;
}

} // namespace

// No handler is attached yet, so the defaults set here, such as the item indexes, run none of the
// derived window's code.
TCF_RExpedicao::TCF_RExpedicao(QWidget *parent) : TF_Print_Form5(parent)
{
    setObjectName(QStringLiteral("CF_RExpedicao"));
    QWidget *area = contentArea();

    lblEmpresa = new QLabel(QStringLiteral("Empresa"), area);
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    lblEmpresa->setGeometry(kMargin, kCompanyTop, kCheckWidth, kControlHeight);
    DBLookupComboBox1 = new ui::LookupComboBox(area);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setGeometry(kValueLeft, kCompanyTop, kRightEdge - kValueLeft,
                                   kControlHeight);
    lblEmpresa->setBuddy(DBLookupComboBox1);

    createFilterRows();

    CheckBox1 = new QCheckBox(QStringLiteral("Imprimir Observação nos Pedidos"), area);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(kMargin, kFirstOptionTop, kRightEdge - kMargin, kOptionHeight);
    cbCodRastreabilidade =
        new QCheckBox(QStringLiteral("Imprimir Código de Rastreabilidade"), area);
    cbCodRastreabilidade->setObjectName(QStringLiteral("cbCodRastreabilidade"));
    cbCodRastreabilidade->setGeometry(kMargin, kSecondOptionTop, kRightEdge - kMargin,
                                      kOptionHeight);

    // The item order matters: the derived window reads index 0 as Analítico and 1 as Sintético.
    rgTipoImpressaoNovo =
        new ui::RadioGroup(QStringLiteral("Tipo de Impressão"),
                           {QStringLiteral("Analítico"), QStringLiteral("Sintético")}, 2, area);
    rgTipoImpressaoNovo->setObjectName(QStringLiteral("rgTipoImpressaoNovo"));
    rgTipoImpressaoNovo->setGeometry(kMargin, kTipoTop, kRightEdge - kMargin, kGroupHeight);
    rgTipoImpressaoNovo->setItemIndex(0);
    // Index 1 is read as Pedido, anything else as Linha.
    rdgQuebra = new ui::RadioGroup(QStringLiteral("Quebra por"),
                                   {QStringLiteral("Linha"), QStringLiteral("Pedido")}, 2, area);
    rdgQuebra->setObjectName(QStringLiteral("rdgQuebra"));
    rdgQuebra->setGeometry(kMargin, kQuebraTop, kRightEdge - kMargin, kGroupHeight);
    rdgQuebra->setItemIndex(0);

    // Created after rdgQuebra, so it is stacked above that box when it grows over its place.
    pnlBottom = new QFrame(area);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    lblNomeRelatorio = new QLabel(QStringLiteral("Nome Relatório"), pnlBottom);
    lblNomeRelatorio->setObjectName(QStringLiteral("lblNomeRelatorio"));
    // The title's label and edit are children of the panel, so they move with its top edge.
    lblNomeRelatorio->setGeometry(kMargin, 8, kCheckWidth, kControlHeight);
    EdtNomeRelatorio = new QLineEdit(pnlBottom);
    EdtNomeRelatorio->setObjectName(QStringLiteral("EdtNomeRelatorio"));
    EdtNomeRelatorio->setGeometry(kValueLeft, 8, kRightEdge - kValueLeft, kControlHeight);
    lblNomeRelatorio->setBuddy(EdtNomeRelatorio);
    setBottomPanelHeight(kPanelDesignHeight);

    setWindowTitle(QStringLiteral("Relatório de Expedição"));
    setClientSize(kClientWidth, kClientHeight);
}

TCF_RExpedicao::~TCF_RExpedicao() = default;

// Turns each design into widgets, one row further down each time, then fills the named members.
// Pointers that a row's kind does not use are not set here.
void TCF_RExpedicao::createFilterRows()
{
    QWidget *area = contentArea();
    const QIcon glyph = searchGlyph();
    int top = kFirstRowTop;
    for (const RowDesign &design : kRowDesigns) {
        const shipping::FilterRowInfo &info = shipping::filterRowInfo(design.row);
        // A reference into the table, so what is assigned below stays in m_rows.
        shipping::FilterRowControls &row = m_rows[design.row];
        row.row = design.row;
        // The kind comes from the row's description, not from the design, so value, secondValue
        // and textWidth have to suit it.
        row.kind = shipping::filterKindOf(info.kind);
        // Captions carry accents and are read as UTF-8; the object names in the designs are plain
        // ASCII.
        row.check = new QCheckBox(QString::fromUtf8(design.caption), area);
        row.check->setObjectName(QString::fromLatin1(info.checkBox));
        row.check->setGeometry(kMargin, top, kCheckWidth, kControlHeight);
        switch (row.kind) {
        case FilterKind::Code:
            row.code = new TNumEdit(area);
            row.code->setObjectName(QString::fromLatin1(design.value));
            // Codes are whole numbers shown without grouping, so 12345 stays 12345.
            row.code->setDecimals(0);
            row.code->setShowSeparator(false);
            row.code->setAlignment(Qt::AlignRight);
            row.code->setGeometry(kValueLeft, top, kCodeWidth, kControlHeight);
            break;
        case FilterKind::Text:
            row.text = new QLineEdit(area);
            row.text->setObjectName(QString::fromLatin1(design.value));
            row.text->setGeometry(kValueLeft, top, design.textWidth, kControlHeight);
            break;
        case FilterKind::Dates: {
            // Both edits get the same choice; filterState() looks only at the first one's sections
            // to decide for the pair.
            const bool withTime = info.withTime || design.editsTime;
            const int width = withTime ? kDateTimeWidth : kDateWidth;
            row.from = createDateEdit(area, design.value, withTime, kValueLeft, top);
            // Stays out of the row table, so enabling and disabling the row leaves it alone.
            auto *to = new QLabel(QStringLiteral("a"), area);
            to->setAlignment(Qt::AlignCenter);
            to->setGeometry(kValueLeft + width, top, kToWidth, kControlHeight);
            row.to = createDateEdit(area, design.secondValue, withTime,
                                    kValueLeft + width + kToWidth, top);
            break;
        }
        }
        // Does not depend on the kind: Linhas is a text row with a button, Caixa one without,
        // whose edit takes up the button's place (80 + 2 + 22 = 104).
        if (design.search) {
            row.search = new ui::SpeedButton(area);
            row.search->setObjectName(QString::fromLatin1(design.search));
            row.search->setToolTip(QString::fromUtf8(design.hint));
            row.search->setIcon(glyph);
            row.search->setToolButtonStyle(Qt::ToolButtonIconOnly);
            // One pixel taller than the row's other controls, which makes it a 22 by 22 square.
            row.search->setGeometry(kButtonLeft, top, kButtonSize, kControlHeight + 1);
        }
        if (design.description) {
            row.description = new QLabel(area);
            row.description->setObjectName(QString::fromLatin1(design.description));
            // Font and palette are copied, changed in one respect and set back, so the label keeps
            // its other attributes.
            QFont bold = row.description->font();
            bold.setBold(true);
            row.description->setFont(bold);
            QPalette navy = row.description->palette();
            navy.setColor(QPalette::WindowText, kNavy);
            row.description->setPalette(navy);
            row.description->setGeometry(kDescriptionLeft, top, kRightEdge - kDescriptionLeft,
                                         kControlHeight);
        }
        // Rows take the same height whatever their kind.
        top += kRowPitch;
    }

    // The numbers in the names follow no row order (nEdit6 belongs to Regiao, nEdit1 to Romaneio),
    // so each line has to agree with the object names given in kRowDesigns.
    const auto &r = m_rows;
    cbRegiao = r[FilterRow::Regiao].check;
    nEdit6 = r[FilterRow::Regiao].code;
    B_Regiao = r[FilterRow::Regiao].search;
    Label10 = r[FilterRow::Regiao].description;
    cbRomaneio = r[FilterRow::Romaneio].check;
    nEdit1 = r[FilterRow::Romaneio].code;
    B_Romaneio = r[FilterRow::Romaneio].search;
    Label1 = r[FilterRow::Romaneio].description;
    cbPedido = r[FilterRow::Pedido].check;
    nEdit2 = r[FilterRow::Pedido].code;
    B_Pedido = r[FilterRow::Pedido].search;
    Label2 = r[FilterRow::Pedido].description;
    cbAgente = r[FilterRow::Agente].check;
    nEdit5 = r[FilterRow::Agente].code;
    B_Agente = r[FilterRow::Agente].search;
    Label8 = r[FilterRow::Agente].description;
    cbCliente = r[FilterRow::Cliente].check;
    nEdit4 = r[FilterRow::Cliente].code;
    B_Cliente = r[FilterRow::Cliente].search;
    Label6 = r[FilterRow::Cliente].description;
    cbProduto = r[FilterRow::Produto].check;
    nEdit3 = r[FilterRow::Produto].code;
    B_Produto = r[FilterRow::Produto].search;
    Label3 = r[FilterRow::Produto].description;
    cbLinhas = r[FilterRow::Linhas].check;
    sEdit1 = r[FilterRow::Linhas].text;
    B_Linhas = r[FilterRow::Linhas].search;
    cbCaixa = r[FilterRow::Caixa].check;
    sEdit4 = r[FilterRow::Caixa].text;
    cbOp = r[FilterRow::Op].check;
    nEdit7 = r[FilterRow::Op].code;
    b_Op = r[FilterRow::Op].search;
    Label12 = r[FilterRow::Op].description;
    cbProducao = r[FilterRow::Producao].check;
    TamrikDateTimeEdit1 = r[FilterRow::Producao].from;
    TamrikDateTimeEdit2 = r[FilterRow::Producao].to;
    CbEtiqueta = r[FilterRow::Etiqueta].check;
    cxDateEtiquetaInicial = r[FilterRow::Etiqueta].from;
    cxDateEtiquetaFinal = r[FilterRow::Etiqueta].to;
    cbMovimento = r[FilterRow::Movimento].check;
    TamrikDateTimeEdit3 = r[FilterRow::Movimento].from;
    TamrikDateTimeEdit4 = r[FilterRow::Movimento].to;
    cbFaturamento = r[FilterRow::Faturamento].check;
    TamrikDateTimeEdit5 = r[FilterRow::Faturamento].from;
    TamrikDateTimeEdit6 = r[FilterRow::Faturamento].to;
    cbUnidadeFabril = r[FilterRow::UnidadeFabril].check;
    sEdit2 = r[FilterRow::UnidadeFabril].text;

    // The one filter ticked by default. With no handler attached yet, the other rows are disabled
    // only when FormShow() calls HabilitaFiltros().
    cbRomaneio->setChecked(true);
}

// At 50 the panel starts right below the grouping box; at 50 + 48 = 98 it starts at kQuebraTop and
// takes that box's place. The top edge is counted from the fixed content height, not from the
// window's current size.
void TCF_RExpedicao::setBottomPanelHeight(int height)
{
    pnlBottom->setGeometry(0, kContentHeight - height, kClientWidth, height);
}
