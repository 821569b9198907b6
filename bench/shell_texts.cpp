// Localised texts as the GUI asks for them: one text by id through the game object's answer to
// RegSignal_GetLocText, in the current language and through the fallback language, over a texts
// table of 20,000 rows in two languages.
#include "app/game_dadider.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_textformat.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
constexpr int32_t TEXTS = 20000;

std::unique_ptr<DBS_CDatabaseData> TextDatabase()
{
    std::string text = "database 200\ntable \"STA_language\" 114 3\ncolumn \"ID\" 0 Int32\ncolumn \"code\" 2 String\n"
                       "row 3 \"fr\"\nrow 21 \"en\"\n"
                       "table \"LOC\" 200 3\ncolumn \"ID\" 0 Int32\ncolumn \"fr\" 1 String\ncolumn \"en\" 2 String\n";
    for (int32_t id = 1; id <= TEXTS; ++id)
        text += "row " + std::to_string(id) + " \"" + (id % 2 ? "texte " + std::to_string(id) : std::string()) +
                "\" \"text " + std::to_string(id) + "\"\n";
    auto database = std::make_unique<DBS_CDatabaseData>();
    std::string error;
    if (!DBS_BuildFromText(text, *database, error))
        throw std::runtime_error(error);
    return database;
}

void LocText(benchmark::State& state, int32_t firstId)
{
    auto local = TextDatabase();
    Game_Dadider::SLayers layers;
    layers.m_oServices.m_fnGetIntOption = [](int32_t) { return 3; };
    Game_Dadider::SetLayers(layers);
    Game_Dadider::s_poLocalDB = local.get();
    Game_Dadider::s_fn_poGetGame();
    int32_t id = firstId;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(RegSignal_GetLocText::Fire(id));
        id = id + 2 > TEXTS ? firstId : id + 2;
    }
    Game_Dadider::ResetForTests();
}

// Odd ids have a French text; even ids fall back to English.
void BM_LocTextCurrentLanguage(benchmark::State& state)
{
    LocText(state, 1);
}
void BM_LocTextFallbackLanguage(benchmark::State& state)
{
    LocText(state, 2);
}
BENCHMARK(BM_LocTextCurrentLanguage);
BENCHMARK(BM_LocTextFallbackLanguage);
}  // namespace
