/*
 * Supplies the fixed reference data from which the demo rows are generated. Each list is built on
 * the first call of its function, lives until the program ends and is returned by const reference,
 * so callers share one copy and may keep pointers into it. Rows refer to each other by number, as
 * a product does to its line, and nothing checks these links. The generated data depends on the
 * contents and order of lists used for seeded picks, so editing one can change the database a seed
 * produces. The last function is a plain lookup by product kind.
 */
#include "db/erp/demo_catalog.h"

namespace erpdb::erp::demo {

// The companies differ on purpose-relevant settings: the order filter appears as "R", "E" and
// nullptr, the shipped product setting as 0, 1 and -1, and one company has no parameters. Code
// that reads these fields has to accept nullptr and -1.
const std::vector<Company> &companies()
{
    // Values are matched to the struct's fields by position, so a field inserted in the middle of
    // Company shifts every row. Codes must stay within two digits and plant units at three
    // characters to keep box numbers 16 characters long. The load weights add up to 100 (40 + 25 +
    // 10 + 25), so each reads as a percentage.
    static const std::vector<Company> list = {
        {1,
         "Frigorífico Boi Dourado Ltda",
         "Boi Dourado",
         "04.512.337/0001-80",
         "Araçatuba",
         "SP",
         1234,
         "R",
         true,
         0,
         "S",
         true,
         {"001", "002"},
         40},
        {2,
         "Carnes Vale do Araguaia S.A.",
         "Vale do Araguaia",
         "11.203.554/0001-09",
         "Barra do Garças",
         "MT",
         2468,
         nullptr,
         true,
         -1,
         nullptr,
         false,
         {"101"},
         25},
        {3,
         "Frigorífico Pampa Gaúcho Ltda",
         "Pampa Gaúcho",
         "89.667.120/0001-44",
         "Bagé",
         "RS",
         337,
         nullptr,
         false,
         0,
         nullptr,
         false,
         {"301"},
         10},
        {4,
         "Cooperativa Carnes do Cerrado",
         "Coop Cerrado",
         "07.844.219/0001-62",
         "Rio Verde",
         "GO",
         4102,
         "E",
         true,
         1,
         "Z",
         false,
         {"401", "402"},
         25},
    };
    return list;
}

const std::vector<Line> &lines()
{
    static const std::vector<Line> list = {
        {1, 10, "Bovinos Resfriados", "BRF"},     {2, 11, "Bovinos Congelados", "BCG"},
        {3, 20, "Miúdos Bovinos", "MIU"},         {4, 30, "Quartos e Carcaças", "QTC"},
        {5, 40, "Suínos Resfriados", "SUI"},      {6, 50, "Industrializados", "IND"},
        {7, 60, "Cortes a Vácuo Premium", "VAC"},
    };
    return list;
}

// The kind decides how BoxWriter fills a box: its weight range, number of pieces, age at loading
// and shelf life. A product with the wrong kind would still be written, but with implausible
// boxes.
const std::vector<Product> &products()
{
    using K = ProductKind;
    static const std::vector<Product> list = {
        {1, 1001, "Picanha Bovina Resfriada", 1, 1, "COR", K::Chilled, 0},
        {2, 1002, "Alcatra Bovina Resfriada", 1, 1, "COR", K::Chilled, 0},
        {3, 1003, "Contrafilé Bovino Resfriado", 1, 1, "COR", K::Chilled, 0},
        {4, 1004, "Filé Mignon Bovino Resfriado", 1, 1, "COR", K::Chilled, 0},
        {5, 1005, "Maminha Bovina Resfriada", 1, 1, "COR", K::Chilled, 0},
        {6, 1006, "Fraldinha Bovina Resfriada", 1, 1, "COR", K::Chilled, 0},
        {7, 1007, "Cupim Bovino Resfriado", 1, 1, "COR", K::Chilled, 0},
        {8, 1008, "Coxão Mole Bovino Resfriado", 1, 1, "COR", K::Chilled, 0},
        {9, 1009, "Coxão Duro Bovino Resfriado", 1, 1, "COR", K::Chilled, 0},
        {10, 1010, "Patinho Bovino Resfriado", 1, 1, "COR", K::Chilled, 0},
        {11, 1011, "Lagarto Bovino Resfriado", 1, 1, "COR", K::Chilled, 0},
        {12, 1012, "Acém Bovino Resfriado", 1, 1, "COR", K::Chilled, 0},
        {13, 1013, "Paleta Bovina Resfriada", 1, 1, "COR", K::Chilled, 0},
        {14, 1014, "Costela Janela Bovina Resfriada", 1, 1, "COR", K::Chilled, 0},
        {15, 2001, "Picanha Bovina Congelada", 2, 1, "COR", K::Frozen, 0},
        {16, 2002, "Alcatra Bovina Congelada", 2, 1, "COR", K::Frozen, 0},
        {17, 2003, "Contrafilé Bovino Congelado", 2, 1, "COR", K::Frozen, 0},
        {18, 2008, "Coxão Mole Bovino Congelado", 2, 1, "COR", K::Frozen, 0},
        {19, 2012, "Acém Bovino Congelado", 2, 1, "COR", K::Frozen, 0},
        {20, 2015, "Músculo Bovino Congelado", 2, 1, "COR", K::Frozen, 0},
        {21, 2016, "Peito Bovino Congelado", 2, 1, "COR", K::Frozen, 0},
        {22, 3001, "Fígado Bovino Congelado", 3, 2, "MIU", K::Offal, 20},
        {23, 3002, "Coração Bovino Congelado", 3, 2, "MIU", K::Offal, 20},
        {24, 3003, "Língua Bovina Congelada", 3, 2, "MIU", K::Offal, 0},
        {25, 3004, "Rabo Bovino Congelado", 3, 2, "MIU", K::Offal, 18},
        {26, 3005, "Bucho Bovino Congelado", 3, 2, "MIU", K::Offal, 20},
        {27, 4001, "Quarto Traseiro Bovino Resfriado", 4, 4, "CCO", K::Quarter, 0},
        {28, 4002, "Quarto Dianteiro Bovino Resfriado", 4, 3, "CCO", K::Quarter, 0},
        {29, 4003, "Traseiro Serrote Bovino Resfriado", 4, 4, "CCO", K::Quarter, 0},
        {30, 4004, "Ponta de Agulha Bovina Resfriada", 4, 5, "CCO", K::Quarter, 0},
        {31, 5001, "Lombo Suíno Resfriado", 5, 1, "SUI", K::Pork, 0},
        {32, 5002, "Pernil Suíno Resfriado", 5, 1, "SUI", K::Pork, 0},
        {33, 5003, "Costela Suína Resfriada", 5, 1, "SUI", K::Pork, 0},
        {34, 5004, "Barriga Suína Resfriada", 5, 1, "SUI", K::Pork, 0},
        {35, 6001, "Charque Bovino Dianteiro 5 kg", 6, 1, "IND", K::Processed, 25},
        {36, 6002, "Carne Moída Bovina Congelada 1 kg", 6, 1, "IND", K::Processed, 12},
        {37, 6003, "Carne Bovina Salgada Curada", 6, 1, "IND", K::Processed, 0},
        {38, 7001, "Picanha Angus Maturada a Vácuo", 7, 1, "COR", K::Vacuum, 0},
        {39, 7002, "Ancho Angus Maturado a Vácuo", 7, 1, "COR", K::Vacuum, 0},
        {40, 7003, "Chorizo Angus Maturado a Vácuo", 7, 1, "COR", K::Vacuum, 0},
        // A six-digit code: the reports sort codes right-aligned in six places.
        {41, 100234, "T-Bone Angus Premium a Vácuo", 7, 1, "COR", K::Vacuum, 0},
    };
    return list;
}

// The cities of a region need not share a state: "Sul" spans PR, RS and SC. The state therefore
// has to be taken from each city's own text, after the slash.
const std::vector<Region> &regions()
{
    static const std::vector<Region> list = {
        {1, "Grande São Paulo", {"São Paulo/SP", "Guarulhos/SP", "Osasco/SP", "Santo André/SP"}},
        {2, "Interior Paulista", {"Campinas/SP", "Ribeirão Preto/SP", "Bauru/SP", "Marília/SP"}},
        {3, "Rio de Janeiro", {"Rio de Janeiro/RJ", "Niterói/RJ", "Duque de Caxias/RJ"}},
        {4, "Minas Gerais", {"Belo Horizonte/MG", "Uberlândia/MG", "Contagem/MG"}},
        {5, "Sul", {"Curitiba/PR", "Porto Alegre/RS", "Florianópolis/SC", "Londrina/PR"}},
        {6, "Centro-Oeste", {"Goiânia/GO", "Brasília/DF", "Cuiabá/MT", "Campo Grande/MS"}},
        {7, "Nordeste", {"Salvador/BA", "Recife/PE", "Fortaleza/CE", "São Luís/MA"}},
        {8, "Exportação", {"Santos/SP", "Paranaguá/PR", "Itajaí/SC"}},
    };
    return list;
}

// The entries carry no id, so a team can be told apart only by its name or its position in the
// list.
const std::vector<const char *> &teams()
{
    static const std::vector<const char *> list = {
        "Equipe Varejo Capital",  "Equipe Atacado Interior", "Equipe Food Service",
        "Equipe Redes Nacionais", "Equipe Exportação",       "Equipe Açougues Premium",
    };
    return list;
}

// Kinds of business as they open a trade name, without a trailing space; whoever joins them to
// another word adds it.
const std::vector<const char *> &customerKinds()
{
    static const std::vector<const char *> list = {
        "Supermercado", "Açougue",     "Casa de Carnes", "Distribuidora de Carnes",
        "Churrascaria", "Restaurante", "Mercearia",      "Atacadão",
        "Comercial",    "Empório",
    };
    return list;
}

// Some entries, such as "do Vale", read properly only after another word, as in "Mercearia do
// Vale".
const std::vector<const char *> &customerNames()
{
    static const std::vector<const char *> list = {
        "São Jorge",      "Bom Preço",     "Santa Luzia",  "Irmãos Ferreira", "Boi Gordo",
        "Aparecida",      "Pampa",         "Estrela",      "Central",         "do Vale",
        "Rio Branco",     "Três Irmãos",   "Primavera",    "Pioneiro",        "Gaúcho",
        "Paulistão",      "Mineiro",       "Santa Rita",   "Bela Vista",      "Progresso",
        "Nova Esperança", "Dois Corações", "Sol Nascente", "Fazendinha",      "Bom Jesus",
    };
    return list;
}

// Legal forms without a leading space or comma, so the separator is up to the caller.
const std::vector<const char *> &companySuffixes()
{
    static const std::vector<const char *> list = {"Ltda", "Ltda ME", "S.A.", "Eireli", "ME"};
    return list;
}

// 28 names, men's first and women's from "Maria" on. With the 35 surnames they allow 980 different
// pairs, so a larger set of people must repeat some.
const std::vector<const char *> &firstNames()
{
    static const std::vector<const char *> list = {
        "José",    "João",      "Antônio", "Francisco", "Carlos",   "Paulo",   "Pedro",
        "Lucas",   "Luiz",      "Marcos",  "Luís",      "Gabriel",  "Rafael",  "Daniel",
        "Marcelo", "Bruno",     "Eduardo", "Felipe",    "Raimundo", "Rodrigo", "Maria",
        "Ana",     "Francisca", "Antônia", "Adriana",   "Juliana",  "Márcia",  "Fernanda",
    };
    return list;
}

// Each surname is listed once, so the list itself gives common ones no extra weight.
const std::vector<const char *> &surnames()
{
    static const std::vector<const char *> list = {
        "Silva",   "Santos",     "Oliveira", "Souza",     "Rodrigues", "Ferreira", "Alves",
        "Pereira", "Lima",       "Gomes",    "Costa",     "Ribeiro",   "Martins",  "Carvalho",
        "Almeida", "Lopes",      "Soares",   "Fernandes", "Vieira",    "Barbosa",  "Rocha",
        "Dias",    "Nascimento", "Andrade",  "Moreira",   "Nunes",     "Marques",  "Machado",
        "Mendes",  "Freitas",    "Cardoso",  "Ramos",     "Gonçalves", "Teixeira", "Araújo",
    };
    return list;
}

// Free texts that contain commas, semicolons, colons and accented letters, so an export that
// separates values by such characters has to quote them.
const std::vector<const char *> &observations()
{
    static const std::vector<const char *> list = {
        "Entregar pela manhã, até as 10h.",
        "Cliente exige laudo de temperatura na entrega.",
        "Carga paletizada - descarregar na doca 3.",
        "Conferir lacre na chegada e registrar no canhoto.",
        "Pagamento antecipado confirmado pelo financeiro.",
        "Agendar a entrega com o comprador, Sr. Antônio.",
        "Não aceitar devolução sem conferência do motorista.",
        "Produto para rede de churrascarias: manter etiqueta SIF visível.",
        "Entrega fracionada em duas lojas do cliente.",
        "Receber no portão 2; o portão principal está em obras.",
    };
    return list;
}

// BoxWriter picks one for each new slaughter lot and stores the name itself in the lot's row, not
// a reference to this list.
const std::vector<const char *> &producers()
{
    static const std::vector<const char *> list = {
        "Fazenda Santa Fé",     "Fazenda Boa Vista",  "Agropecuária Três Lagoas",
        "Fazenda São Bento",    "Sítio Água Limpa",   "Agropecuária Rio Pardo",
        "Fazenda Campo Alegre", "Fazenda Ouro Verde",
    };
    return list;
}

// BoxWriter adds the result to the production day: a chilled product made on 1 March gets 15
// April. Each value should stay above the greatest age a box is given at loading, 6 days for
// chilled, vacuum, quarter and pork and 40 for the rest, or the demo would ship expired goods.
int shelfLifeDays(ProductKind kind)
{
    // There is no default case, so compilers that check enum switches can warn when a new kind is
    // not handled here.
    switch (kind) {
    case ProductKind::Chilled: return 45;
    case ProductKind::Vacuum: return 90;
    case ProductKind::Quarter: return 15;
    case ProductKind::Pork: return 30;
    case ProductKind::Offal: return 180;
    case ProductKind::Frozen:
    case ProductKind::Processed: return 365;
    }
    // Used only for a value outside the enumerators.
    return 30;
}

} // namespace erpdb::erp::demo
