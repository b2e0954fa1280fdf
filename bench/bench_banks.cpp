// Importing a GIFT question bank of 10 000 questions of every kind it takes:
// titles, comments, one and several right answers with weights, true/false,
// short answers and escapes, in Russian; and a hostile one at growing sizes.

#include "banks/BankImport.h"
#include "bench/Summary.h"
#include "bench/Timing.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

QByteArray TenThousandQuestions() {
    QString gift = QStringLiteral("$CATEGORY: $course$/Банк вопросов\n\n");
    for (int i = 0; i < 10000; ++i) {
        const QString number = QString::number(i);
        gift += QStringLiteral("// вопрос %1\n::Вопрос %1::").arg(number);
        switch (i % 4) {
        case 0:
            gift += QStringLiteral("Какой город является столицей страны номер %1? {\n"
                                   "\t=Москва #верно\n\t~Казань\n\t~Самара\n\t~Тверь\n}\n\n")
                        .arg(number);
            break;
        case 1:
            gift += QStringLiteral("Какие числа чётные (вопрос %1)? {\n\t~%50%2\n\t~%50%4\n"
                                   "\t~%-50%3\n\t~%-50%5\n}\n\n")
                        .arg(number);
            break;
        case 2:
            gift +=
                QStringLiteral("Земля вращается вокруг Солнца \\{%1\\}. {TRUE}\n\n").arg(number);
            break;
        default:
            gift += QStringLiteral("Назовите самое глубокое озеро\\: вопрос %1. "
                                   "{=Байкал =%50%озеро Байкал}\n\n")
                        .arg(number);
        }
    }
    return gift.toUtf8();
}

void ImportGift_TenThousandQuestions(benchmark::State& state) {
    const QByteArray bank = TenThousandQuestions();
    std::vector<double> seconds;
    for (auto _ : state) {
        ImportResult result;
        seconds.push_back(CpuSecondsOf([&] { result = ImportBank(bank, BankFormat::Gift); }));
        if (result.Questions.size() != 10000)
            state.SkipWithError("questions left out");
        benchmark::DoNotOptimize(result.Questions.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bank.size());
    AddCpuTimeRow("GIFT import of 10 000 questions", seconds, 0.06);
}

BENCHMARK(ImportGift_TenThousandQuestions)->Iterations(15)->Unit(benchmark::kMillisecond);

// A hostile bank: one [html] question of tags never closed and "&" never
// ended, at growing sizes; the time grows as the size does.
void ImportGift_UnclosedHtml(benchmark::State& state) {
    const QByteArray bank = "[html]Q" + QByteArray("<a&").repeated(state.range(0)) + " {=x ~y}\n";
    for (auto _ : state) {
        const ImportResult result = ImportBank(bank, BankFormat::Gift);
        benchmark::DoNotOptimize(result.LeftOut.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bank.size());
}

BENCHMARK(ImportGift_UnclosedHtml)
    ->RangeMultiplier(4)
    ->Range(1 << 14, 1 << 20)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    benchmark::Shutdown();
}
