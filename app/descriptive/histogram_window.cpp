// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/descriptive/histogram_window.h"

#include "app/app_context.h"
#include "app/dialog_kit.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace quenda {

using ui::Button;
using ui::Q;

// Points, width and class count come from the table. The normal curve is computed only when
// requested, and mean and sd are used only in that case.
HistogramData HistogramOf(const FrequencyTable& t, const std::string& title, bool normalCurve,
                          long double mean, long double sd) {
    HistogramData d;
    d.title = title;
    d.points = HistogramPoints(t);
    d.width = t.width;
    d.classes = t.k;
    // Without the curve, d.normal stays empty. BuildSeries then hides the normal series and its
    // legend entry.
    if (normalCurve) d.normal = NormalCurvePoints(t, mean, sd);
    return d;
}

// Plots the class midpoints and adds a zero point half a class beyond each end, so the polygon
// starts and ends on the axis. For example, classes [10,20) and [20,30) with width 10 give (5,0),
// (15,n1), (25,n2), (35,0).
HistogramData TypedHistogramOf(const TypedSampleResult& r) {
    HistogramData d;
    d.title = "Distribuição de freqüência ";
    d.width = r.width;
    d.classes = r.k;
    // With no classes there are no points, and BuildSeries falls back to its default ranges.
    if (r.classes.empty()) return d;
    d.points.push_back({r.classes.front().lower - r.width / 2, 0});
    for (const auto& c : r.classes)
        d.points.push_back({c.mid, static_cast<long double>(c.count)});
    d.points.push_back({r.classes.back().upper + r.width / 2, 0});
    return d;
}

TForm_est_Desc_graf::TForm_est_Desc_graf(AppContext& ctx, QWidget* parent)
    : THistogramaPol(ctx.prompter(), Kind::TypedSample, parent) {}

THistogramaPol::THistogramaPol(Prompter& prompter, Kind kind, QWidget* parent)
    : QDialog(parent), prompter_(prompter), kind_(kind) {
    // The typed-sample kind changes only names and captions here. In BuildSeries it also drops the
    // normal series.
    const bool typed = kind == Kind::TypedSample;
    setObjectName(typed ? Q("Form_est_Desc_graf") : Q("HistogramaPol"));
    setWindowTitle(typed ? Q("Estatística descritiva") : Q("Histograma e Polígono de freqüências"));
    resize(980, 700);

    chart_ = new QChart();
    chart_->setTitle(Q("Distribuição de freqüência "));
    view_ = new QChartView(chart_, this);
    view_->setObjectName(Q("Chart1"));
    view_->setRenderHint(QPainter::Antialiasing);

    // axisX_ and labelsX_ are the same object: one is the generic axis pointer, the other gives
    // access to the category API used for the bottom labels.
    axisX_ = labelsX_ = new QCategoryAxis(this);
    labelsX_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axisX_->setTitleText(Q("Classes"));
    axisY_ = new QValueAxis(this);
    axisY_->setTitleText(Q("Freqüências"));
    axisY_->setTitleVisible(false); // drawn by leftTitle_, which can turn
    // The hidden top axis carries the normal curve. BuildSeries gives it the same range as the
    // bottom axis, so the curve lines up while the bottom axis keeps its category labels.
    axisTop_ = new QValueAxis(this);
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    chart_->addAxis(axisTop_, Qt::AlignTop);
    axisTop_->setVisible(false);

    leftTitle_ = new QGraphicsSimpleTextItem(Q("Freqüências"), chart_);
    // The wider left margin leaves room for leftTitle_, which is drawn outside the axis.
    chart_->setMargins(QMargins(28, 8, 8, 8));
    // Each change of the plot area re-places the title, because its position comes from the plot
    // area's centre.
    connect(chart_, &QChart::plotAreaChanged, this, [this] { PlaceLeftTitle(); });

    barColor_ = QColor(70, 130, 180);
    polygonColor_ = QColor(200, 30, 30);
    normalColor_ = QColor(110, 80, 220);

    Ed_tit = new QLineEdit(this);
    Ed_tit->setObjectName(Q("Ed_tit"));
    UD_ls = new QSpinBox(this);
    UD_ls->setObjectName(Q("UD_ls"));
    // Point sizes from 1 to 100 for the X labels. 12 is also the value Prepare restores.
    UD_ls->setRange(1, 100);
    UD_ls->setValue(12);
    Ck_marcas = new QCheckBox(typed ? Q("Frequências") : Q("Fr(i) "), this);
    Ck_marcas->setObjectName(Q("Ck_marcas"));
    Rd_portrait = new QRadioButton(Q("Retrato"), this);
    Rd_landscape = new QRadioButton(Q("Paisagem"), this);
    Rd_landscape->setChecked(true);

    Bt_hist = Button("Histograma", this, "Bt_hist");
    Bt_polig = Button("Polígono", this, "Bt_polig");
    Bt_ambos = Button("Polígono e Histograma", this, "Bt_ambos");
    Bt_cor_hist = Button("Cor do histograma", this, "Bt_cor_hist");
    Bt_cor_polig = Button("Cor do polígono", this, "Bt_cor_polig");
    Bt_cor_fundo = Button("Cor de fundo", this, "Bt_cor_fundo");
    Bt_gradiente = Button("Gradiente", this, "Bt_gradiente");
    Bt_legenda = Button("Alternar legenda", this, "Bt_legenda");
    Bt_pos_legenda = Button("Posição da legenda", this, "Bt_pos_legenda");
    Bt_titulo = Button("Alterar título", this, "Bt_titulo");
    Bt_tit_x = Button("Título abcissa", this, "Bt_tit_x");
    Bt_tit_y = Button("Título ordenada", this, "Bt_tit_y");
    Bt_rot_y = Button("Rotaciona Y", this, "Bt_rot_y");
    Bt_alterna_y = Button("Alterna Y", this, "Bt_alterna_y");
    Bt_rot_x = Button("Rotaciona X labels", this, "Bt_rot_x");
    Bt_fonte_titulo = Button("Alterar fonte título", this, "Bt_fonte_titulo");
    Bt_fonte_x = Button("Alterar fonte eixo X", this, "Bt_fonte_x");
    Bt_fonte_y = Button("Alterar fonte eixo Y", this, "Bt_fonte_y");
    Bt_fonte_tit_x = Button("Fonte do título X", this, "Bt_fonte_tit_x");
    Bt_fonte_tit_y = Button("Fonte do título Y", this, "Bt_fonte_tit_y");
    Bt_imprimir = Button("Imprimir", this, "Bt_imprimir");
    Bt_copiar = Button(typed ? "Copy To Clipboard" : "Área de transferência", this, "Bt_copiar");
    Bt_salvar = Button("Salvar", this, "Bt_salvar");
    Bt_sair = Button("Sair", this, "Bt_sair");

    auto* side = new QGridLayout();
    int row = 0;
    // Puts one or two widgets on the current row and moves to the next.
    auto pair = [&](QWidget* a, QWidget* b) {
        side->addWidget(a, row, 0);
        if (b) side->addWidget(b, row, 1);
        ++row;
    };
    pair(Bt_hist, Bt_polig);
    side->addWidget(Bt_ambos, row++, 0, 1, 2);
    pair(Bt_cor_hist, Bt_cor_polig);
    pair(Bt_cor_fundo, Bt_gradiente);
    pair(Bt_legenda, Bt_pos_legenda);
    side->addWidget(Ed_tit, row++, 0, 1, 2);
    pair(Bt_titulo, Bt_tit_x);
    pair(Bt_tit_y, Bt_rot_y);
    pair(Bt_alterna_y, Bt_rot_x);
    pair(Bt_fonte_titulo, Bt_fonte_x);
    pair(Bt_fonte_y, Bt_fonte_tit_x);
    pair(Bt_fonte_tit_y, Ck_marcas);
    auto* size = new QHBoxLayout();
    size->addWidget(ui::Label("Tamanho dos rótulos X:", this));
    size->addWidget(UD_ls);
    side->addLayout(size, row++, 0, 1, 2);
    pair(Rd_portrait, Rd_landscape);
    pair(Bt_imprimir, Bt_copiar);
    pair(Bt_salvar, Bt_sair);
    side->setRowStretch(row, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(side);

    connect(Bt_hist, &QPushButton::clicked, this, &THistogramaPol::MostraHistograma);
    connect(Bt_polig, &QPushButton::clicked, this, &THistogramaPol::MostraPoligono);
    connect(Bt_ambos, &QPushButton::clicked, this, &THistogramaPol::MostraAmbos);
    connect(Bt_cor_hist, &QPushButton::clicked, this, &THistogramaPol::CorHistograma);
    connect(Bt_cor_polig, &QPushButton::clicked, this, &THistogramaPol::CorPoligono);
    connect(Bt_cor_fundo, &QPushButton::clicked, this, &THistogramaPol::CorFundo);
    connect(Bt_gradiente, &QPushButton::clicked, this, &THistogramaPol::Gradiente);
    connect(Bt_legenda, &QPushButton::clicked, this, &THistogramaPol::AlternaLegenda);
    connect(Bt_pos_legenda, &QPushButton::clicked, this, &THistogramaPol::PosicaoLegenda);
    connect(Bt_titulo, &QPushButton::clicked, this, &THistogramaPol::AlteraTitulo);
    connect(Bt_tit_x, &QPushButton::clicked, this, &THistogramaPol::TituloAbcissa);
    connect(Bt_tit_y, &QPushButton::clicked, this, &THistogramaPol::TituloOrdenada);
    connect(Bt_rot_y, &QPushButton::clicked, this, &THistogramaPol::RotacionaY);
    connect(Bt_alterna_y, &QPushButton::clicked, this, &THistogramaPol::AlternaY);
    connect(Bt_rot_x, &QPushButton::clicked, this, &THistogramaPol::RotacionaXLabels);
    connect(Bt_fonte_titulo, &QPushButton::clicked, this, &THistogramaPol::FonteTitulo);
    connect(Bt_fonte_x, &QPushButton::clicked, this, &THistogramaPol::FonteEixoX);
    connect(Bt_fonte_y, &QPushButton::clicked, this, &THistogramaPol::FonteEixoY);
    connect(Bt_fonte_tit_x, &QPushButton::clicked, this, &THistogramaPol::FonteTituloX);
    connect(Bt_fonte_tit_y, &QPushButton::clicked, this, &THistogramaPol::FonteTituloY);
    connect(Bt_imprimir, &QPushButton::clicked, this, &THistogramaPol::Imprimir);
    connect(Bt_copiar, &QPushButton::clicked, this, &THistogramaPol::CopiaParaAreaDeTransferencia);
    connect(Bt_salvar, &QPushButton::clicked, this, &THistogramaPol::Salvar);
    connect(Bt_sair, &QPushButton::clicked, this, &QDialog::accept);
    connect(Ck_marcas, &QCheckBox::toggled, this, &THistogramaPol::SetBarMarks);
    connect(UD_ls, &QSpinBox::valueChanged, this, [this](int points) {
        QFont f = axisX_->labelsFont();
        f.setPointSize(points);
        axisX_->setLabelsFont(f);
    });

    // When dialogs_ lacks a chooser, ChooseColor and ChooseFont return nullopt, and the colour and
    // font buttons do nothing.
    dialogs_ = StandardChartDialogs(this);
}

// Resets the per-chart state (label size, legend at the top, title, both series) so that a reused
// window does not keep the previous chart's choices.
void THistogramaPol::Prepare(const HistogramData& chart) {
    data_ = chart;
    UD_ls->setValue(12);
    legendPosition_ = 1;
    // Position 1 is the first entry of PosicaoLegenda's cycle (top), so that cycle starts from a
    // known state.
    chart_->legend()->setAlignment(Qt::AlignTop);
    chart_->setTitle(Q(chart.title));
    showBars_ = showPolygon_ = true;
    BuildSeries(true, true);
}

int THistogramaPol::Exec(const HistogramData& chart) {
    Prepare(chart);
    return exec();
}

void THistogramaPol::BuildSeries(bool bars, bool polygon) {
    showBars_ = bars;
    showPolygon_ = polygon;
    // QChart deletes the removed series, so every series pointer is reset before new ones are
    // built.
    chart_->removeAllSeries();
    bars_ = nullptr;
    polygon_ = normal_ = barsOutline_ = nullptr;
    const auto& pts = data_.points;
    const bool typed = kind_ == Kind::TypedSample;

    // Empty data keeps the default ranges: 0 to 1 on X and 1 on Y.
    long double minX = 0, maxX = 1, maxY = 1;
    if (!pts.empty()) {
        minX = pts.front().x;
        maxX = pts.back().x;
        maxY = 0;
        for (const auto& p : pts)
            maxY = std::max(maxY, p.y);
    }
    for (const auto& p : data_.normal)
        maxY = std::max(maxY, p.y);
    // All-zero heights would give a zero-height Y range, so 1 is used instead.
    if (maxY <= 0) maxY = 1;

    if (bars) {
        // Bars as wide as the classes: the outline of adjacent rectangles.
        auto* upper = new QLineSeries();
        // Each point becomes a rectangle as wide as the class. For example, x = 15, y = 3 and
        // width 10 give (10,0), (10,3), (20,3), (20,0). Adjacent bars share edges, and the area
        // fills down to zero.
        const double half = static_cast<double>(data_.width) / 2;
        for (const auto& p : pts) {
            const double x = static_cast<double>(p.x), y = static_cast<double>(p.y);
            upper->append(x - half, 0);
            upper->append(x - half, y);
            upper->append(x + half, y);
            upper->append(x + half, 0);
        }
        bars_ = new QAreaSeries(upper);
        bars_->setName(Q("Histograma"));
        bars_->setColor(barColor_);
        bars_->setBorderColor(barColor_.darker(150));
        chart_->addSeries(bars_);
        bars_->attachAxis(axisX_);
        bars_->attachAxis(axisY_);
        // The value marks of the bars.
        barsOutline_ = new QLineSeries();
        for (const auto& p : pts)
            barsOutline_->append(static_cast<double>(p.x), static_cast<double>(p.y));
        barsOutline_->setPen(Qt::NoPen);
        barsOutline_->setPointLabelsFormat(Q("@yPoint"));
        barsOutline_->setPointLabelsVisible(Ck_marcas->isChecked());
        chart_->addSeries(barsOutline_);
        barsOutline_->attachAxis(axisX_);
        barsOutline_->attachAxis(axisY_);
        const auto markers = chart_->legend()->markers(barsOutline_);
        for (auto* m : markers)
            m->setVisible(false);
    }
    if (polygon) {
        polygon_ = new QLineSeries();
        polygon_->setName(typed ? Q("Polígono de Frequências") : Q("Polígono de frequência"));
        for (const auto& p : pts)
            polygon_->append(static_cast<double>(p.x), static_cast<double>(p.y));
        QPen pen(polygonColor_);
        pen.setWidth(2);
        polygon_->setPen(pen);
        polygon_->setPointsVisible(true);
        // Without the bars the marks go on the polygon's points: the value
        // only, as on the bars.
        polygon_->setPointLabelsFormat(Q("@yPoint"));
        // With bars shown, the bars carry the labels, so the polygon's labels stay off and no
        // value is printed twice.
        if (!bars) polygon_->setPointLabelsVisible(Ck_marcas->isChecked());
        chart_->addSeries(polygon_);
        polygon_->attachAxis(axisX_);
        polygon_->attachAxis(axisY_);
    }
    if (!typed) {
        // The normal series is built on every rebuild for the classes kind, even with no curve
        // data. It is then hidden along with its legend marker.
        normal_ = new QLineSeries();
        normal_->setName(Q("Dist. Normal"));
        // A colour of its own, so that rebuilding the series keeps it.
        QPen normalPen(normalColor_);
        normalPen.setWidth(2);
        normal_->setPen(normalPen);
        for (const auto& p : data_.normal)
            normal_->append(static_cast<double>(p.x), static_cast<double>(p.y));
        chart_->addSeries(normal_);
        normal_->attachAxis(axisTop_);
        normal_->attachAxis(axisY_);
        if (data_.normal.empty()) {
            normal_->setVisible(false);
            for (auto* m : chart_->legend()->markers(normal_))
                m->setVisible(false);
        } else {
            // The X range grows to include the whole curve, which can reach past the outermost
            // points.
            for (const auto& p : data_.normal) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
            }
        }
    }
    // A single point, or equal ends, would give an empty range, so it is widened by 1.
    if (maxX <= minX) maxX = minX + 1;
    axisX_->setRange(static_cast<double>(minX), static_cast<double>(maxX));
    axisTop_->setRange(static_cast<double>(minX), static_cast<double>(maxX));
    // 10% headroom above the tallest point or curve value; for example, a maximum of 8 gives a top
    // of 8.8.
    axisY_->setRange(0, static_cast<double>(maxY) * 1.1);
    BuildBottomLabels();
}

void THistogramaPol::BuildBottomLabels() {
    // Old categories are removed first, so a rebuild does not add to the previous chart's labels.
    for (const QString& l : labelsX_->categoriesLabels())
        labelsX_->remove(l);
    // Labels at the points; with more than 30 classes, every tenth point.
    const int step = data_.classes > 30 ? 10 : 1;
    for (size_t i = 0; i < data_.points.size(); i += static_cast<size_t>(step)) {
        QString label = Q(ChartPointLabel(data_.points[i].x)).trimmed();
        // Category labels must be distinct: equal texts get a zero-width space.
        while (labelsX_->categoriesLabels().contains(label))
            label += QChar(0x200B);
        labelsX_->append(label, static_cast<double>(data_.points[i].x));
    }
}

void THistogramaPol::PlaceLeftTitle() {
    const QRectF area = chart_->plotArea();
    const QRectF text = leftTitle_->boundingRect();
    leftTitle_->setTransformOriginPoint(text.center());
    leftTitle_->setRotation(-leftTitleAngle_);
    // Rotation is about the text's centre. At 90 or 270 degrees, the shift of (height − width)/2
    // puts the turned text's left edge 4 pixels from the chart's edge. Vertically, the text is
    // centred on the plot area.
    leftTitle_->setPos(4 + (text.height() - text.width()) / 2 *
                               (leftTitleAngle_ % 180 != 0 ? 1 : 0),
                       area.center().y() - text.height() / 2);
    // The title shows and hides with the Y axis.
    leftTitle_->setVisible(axisY_->isVisible());
}

QString THistogramaPol::LeftTitleText() const {
    return leftTitle_->text();
}

void THistogramaPol::SetBarMarks(bool on) {
    // The bars' label series takes the marks when it exists. Otherwise the polygon does, matching
    // the choice BuildSeries makes.
    if (barsOutline_)
        barsOutline_->setPointLabelsVisible(on);
    else if (polygon_)
        polygon_->setPointLabelsVisible(on);
}

std::optional<QColor> THistogramaPol::ChooseColor(const QColor& initial, const QString& title) {
    // Returns nullopt when no colour chooser is set. Otherwise it returns what the chooser gives.
    return dialogs_.color ? dialogs_.color(initial, title) : std::nullopt;
}

std::optional<QFont> THistogramaPol::ChooseFont(const QFont& initial) {
    return dialogs_.font ? dialogs_.font(initial) : std::nullopt;
}

void THistogramaPol::MostraHistograma() {
    BuildSeries(true, false);
}
void THistogramaPol::MostraPoligono() {
    BuildSeries(false, true);
}
void THistogramaPol::MostraAmbos() {
    BuildSeries(true, true);
}

void THistogramaPol::CorHistograma() {
    if (auto c = ChooseColor(barColor_, Q("Cor do histograma"))) {
        // The colour is stored even when the bars are hidden, so the next rebuild uses it. The
        // border is always a darker shade of the fill.
        barColor_ = *c;
        if (bars_) {
            bars_->setColor(barColor_);
            bars_->setBorderColor(barColor_.darker(150));
        }
    }
}

void THistogramaPol::CorPoligono() {
    if (auto c = ChooseColor(polygonColor_, Q("Cor do polígono"))) {
        polygonColor_ = *c;
        if (polygon_) {
            QPen pen = polygon_->pen();
            pen.setColor(polygonColor_);
            polygon_->setPen(pen);
        }
    }
}

void THistogramaPol::CorFundo() {
    if (auto c = ChooseColor(chart_->backgroundBrush().color(), Q("Cor de fundo"))) {
        // A plain colour ends gradient mode, so the next "Gradiente" asks for a new gradient
        // instead of reverting to white.
        gradient_ = false;
        chart_->setBackgroundBrush(*c);
    }
}

void THistogramaPol::Gradiente() {
    // Works as a toggle: a second press returns the background to white.
    if (gradient_) {
        gradient_ = false;
        chart_->setBackgroundBrush(Qt::white);
        return;
    }
    chart_->setBackgroundBrush(AskGradientBrush(prompter_, dialogs_));
    gradient_ = true;
}

void THistogramaPol::AlternaLegenda() {
    chart_->legend()->setVisible(!chart_->legend()->isVisible());
}

void THistogramaPol::PosicaoLegenda() {
    static const Qt::Alignment kPositions[] = {Qt::AlignTop, Qt::AlignRight, Qt::AlignBottom,
                                               Qt::AlignLeft};
    // Cycles 1 → 2 → 3 → 4 → 1 over top, right, bottom and left; for example, 4 % 4 + 1 gives 1.
    legendPosition_ = legendPosition_ % 4 + 1;
    chart_->legend()->setAlignment(kPositions[legendPosition_ - 1]);
}

void THistogramaPol::AlteraTitulo() {
    // Ed_tit is the one text box shared by the chart title and both axis titles.
    chart_->setTitle(Ed_tit->text());
}
void THistogramaPol::TituloAbcissa() {
    axisX_->setTitleText(Ed_tit->text());
}

void THistogramaPol::TituloOrdenada() {
    axisY_->setTitleText(Ed_tit->text());
    // The axis title is kept in step, but the visible Y title is leftTitle_, so both are set and
    // the title is re-placed for its new size.
    leftTitle_->setText(Ed_tit->text());
    PlaceLeftTitle();
}

void THistogramaPol::RotacionaY() {
    leftTitleAngle_ += 90;
    // Steps through 0, 90, 180 and 270 degrees, then back to 0.
    if (leftTitleAngle_ >= 360) leftTitleAngle_ = 0;
    PlaceLeftTitle();
}

void THistogramaPol::AlternaY() {
    axisY_->setVisible(!axisY_->isVisible());
    PlaceLeftTitle();
}

void THistogramaPol::RotacionaXLabels() {
    bottomLabelAngle_ = NextLabelAngle(bottomLabelAngle_);
    // The stored angle is applied negated.
    axisX_->setLabelsAngle(-bottomLabelAngle_);
}

void THistogramaPol::FonteTitulo() {
    if (auto f = ChooseFont(chart_->titleFont())) chart_->setTitleFont(*f);
}
void THistogramaPol::FonteEixoX() {
    if (auto f = ChooseFont(axisX_->labelsFont())) axisX_->setLabelsFont(*f);
}
void THistogramaPol::FonteEixoY() {
    if (auto f = ChooseFont(axisY_->labelsFont())) axisY_->setLabelsFont(*f);
}
void THistogramaPol::FonteTituloX() {
    if (auto f = ChooseFont(axisX_->titleFont())) axisX_->setTitleFont(*f);
}
void THistogramaPol::FonteTituloY() {
    if (auto f = ChooseFont(leftTitle_->font())) {
        leftTitle_->setFont(*f);
        // A new font changes the text's size, so the title is placed again.
        PlaceLeftTitle();
    }
}

void THistogramaPol::Imprimir() {
    // Orientation comes from the radios; landscape is the preset choice.
    PrintChart(prompter_, dialogs_, *view_,
               Rd_portrait->isChecked() ? QPageLayout::Portrait : QPageLayout::Landscape);
}

void THistogramaPol::CopiaParaAreaDeTransferencia() {
    CopyChartToClipboard(*view_);
}

void THistogramaPol::Salvar() {
    SaveChartAs(prompter_, *view_);
}

bool THistogramaPol::SaveChart(const QString& path) {
    // Saves to the given path without asking for one, and returns what SaveChartView returns.
    return SaveChartView(prompter_, *view_, path);
}

} // namespace quenda
