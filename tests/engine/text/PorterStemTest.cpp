// Stems of English words, including the additions for older Bible English.
#include "engine/text/LXPorterStem.h"

#include <gtest/gtest.h>

namespace {

// Compares PorterStem with tables of words and expected stems. ExpectStems walks a table and
// checks each pair on its own. The first two tables follow the steps of the Porter algorithm, the
// third adds the verb endings of older Bible English, and the last covers very short words, upper
// case and letters outside English. A stem need not be a word; what counts is which forms meet in
// the same one.
struct TStemCase
{
    const char16_t *Word;
    const char16_t *Stem;
};

void ExpectStems(std::initializer_list<TStemCase> cases)
{
    // The checks do not stop at a failure, so one run reports every wrong row. The word is printed
    // because all rows fail at the same source line.
    for (const TStemCase &c : cases)
        EXPECT_EQ(PorterStem(QString::fromUtf16(c.Word)), QString::fromUtf16(c.Stem))
            << QString::fromUtf16(c.Word).toStdString();
}

} // namespace

// An ending goes only if a vowel is left before it, so bled and sing stay whole. After the cut,
// hopping drops its doubled letter to give hop, but l, s and z stay double, as in fall, hiss and
// fizz. The short remainder fil gets its e back, while fail does not need one.
TEST(PorterStem, PublishedExamplesStep1)
{
    ExpectStems({
        {u"caresses", u"caress"}, {u"ponies", u"poni"},    {u"ties", u"ti"},     {u"caress", u"caress"},
        {u"cats", u"cat"},        {u"feed", u"feed"},      {u"agreed", u"agre"}, {u"plastered", u"plaster"},
        {u"bled", u"bled"},       {u"motoring", u"motor"}, {u"sing", u"sing"},   {u"conflated", u"conflat"},
        {u"troubled", u"troubl"}, {u"sized", u"size"},     {u"hopping", u"hop"}, {u"tanned", u"tan"},
        {u"falling", u"fall"},    {u"hissing", u"hiss"},   {u"fizzed", u"fizz"}, {u"failing", u"fail"},
        {u"filing", u"file"},     {u"happy", u"happi"},    {u"sky", u"sky"},
    });
}

// Endings come off in turn: generalization becomes generalize, then general, then gener. Inputs
// such as valenci are what step 1 makes of words in y. How much is left decides the end: controll
// loses an l but roll keeps both, and probate loses its e but rate does not.
TEST(PorterStem, PublishedExamplesSteps2To5)
{
    ExpectStems({
        {u"relational", u"relat"},    {u"conditional", u"condit"},  {u"rational", u"ration"},
        {u"valenci", u"valenc"},      {u"hesitanci", u"hesit"},     {u"digitizer", u"digit"},
        {u"conformabli", u"conform"}, {u"radicalli", u"radic"},     {u"differentli", u"differ"},
        {u"vileli", u"vile"},         {u"analogousli", u"analog"},  {u"vietnamization", u"vietnam"},
        {u"predication", u"predic"},  {u"operator", u"oper"},       {u"feudalism", u"feudal"},
        {u"decisiveness", u"decis"},  {u"hopefulness", u"hope"},    {u"formaliti", u"formal"},
        {u"sensitiviti", u"sensit"},  {u"sensibiliti", u"sensibl"}, {u"triplicate", u"triplic"},
        {u"formative", u"form"},      {u"formalize", u"formal"},    {u"electriciti", u"electr"},
        {u"electrical", u"electr"},   {u"hopeful", u"hope"},        {u"goodness", u"good"},
        {u"revival", u"reviv"},       {u"allowance", u"allow"},     {u"inference", u"infer"},
        {u"airliner", u"airlin"},     {u"gyroscopic", u"gyroscop"}, {u"adjustable", u"adjust"},
        {u"defensible", u"defens"},   {u"irritant", u"irrit"},      {u"replacement", u"replac"},
        {u"adjustment", u"adjust"},   {u"dependent", u"depend"},    {u"adoption", u"adopt"},
        {u"communism", u"commun"},    {u"activate", u"activ"},      {u"angulariti", u"angular"},
        {u"homologous", u"homolog"},  {u"effective", u"effect"},    {u"bowdlerize", u"bowdler"},
        {u"probate", u"probat"},      {u"rate", u"rate"},           {u"cease", u"ceas"},
        {u"controll", u"control"},    {u"roll", u"roll"},           {u"generalization", u"gener"},
    });
}

// The endings eth, est and edst lead to the same stem as ed and ing, so loveth, lovedst and loving
// meet in love. The irregular forsook joins forsake, and baptism joins baptize. Short words such
// as seeth, seest and freest stay whole. Not every form meets: hearken gives heark, but hearkeneth
// loses only its eth and gives hearken.
TEST(PorterStem, OlderBibleEnglish)
{
    ExpectStems({
        {u"loveth", u"love"},        {u"lovest", u"love"},
        {u"lovedst", u"love"},       {u"loved", u"love"},
        {u"loving", u"love"},        {u"love", u"love"},
        {u"seeth", u"seeth"},        {u"agreeth", u"agre"},
        {u"agree", u"agre"},         {u"forsaken", u"forsak"},
        {u"forsook", u"forsak"},     {u"forsake", u"forsak"},
        {u"forsaketh", u"forsak"},   {u"hearken", u"heark"},
        {u"hearkeneth", u"hearken"}, {u"baptism", u"baptiz"},
        {u"baptize", u"baptiz"},     {u"baptized", u"baptiz"},
        {u"exceedingly", u"exceed"}, {u"callousness", u"callou"},
        {u"callous", u"callou"},     {u"righteousness", u"righteou"},
        {u"righteous", u"righteou"}, {u"abundantli", u"abund"},
        {u"seen", u"seen"},          {u"given", u"given"},
        {u"hidden", u"hid"},         {u"freest", u"freest"},
        {u"seest", u"seest"},        {u"Doeth", u"do"},
    });
}

// Words of one or two letters are only put in lower case, which works for Greek too. A Greek word
// of four letters comes back as one question mark for each letter, while accented Latin letters
// survive and still allow an ending to be cut.
TEST(PorterStem, ShortWordsCaseAndForeignLetters)
{
    ExpectStems({
        {u"an", u"an"},
        {u"is", u"is"},
        {u"Ye", u"ye"},
        {u"", u""},
        {u"I", u"i"},
        {u"LOVETH", u"love"},
        {u"Running", u"run"},
        {u"\u0391\u0392", u"\u03B1\u03B2"},
        {u"\u00C9den", u"\u00E9den"},
        {u"\u0391\u0392\u0393\u0394", u"????"},
        {u"caf\u00E9s", u"caf\u00E9"},
        {u"sss", u"sss"},
        {u"ies", u"ie"},
        {u"yyy", u"yyi"},
    });
}
