#pragma once

#include <string>
#include <vector>

// Reference data of the demo database: a Brazilian beef plant group.
namespace erpdb::erp::demo {

struct Company {
    int code;
    const char *name;
    const char *tradeName;
    const char *cnpj;
    const char *city;
    const char *state;
    int sif; // federal inspection number
    // Order-entry filter: "R" region mode, "E" or nullptr team mode.
    const char *orderFilter;
    bool hasParameters;
    int showShippedProduct;       // EXIBE_PROD_EXPEDICAO; -1 for NULL
    const char *traceabilityRule; // FORMATO_RASTREABILIDADE
    bool hasLogo;
    std::vector<const char *> plantUnits; // last three characters of box numbers
    int loadWeight;                       // share of the loads
};

enum class ProductKind { Chilled, Frozen, Vacuum, Offal, Quarter, Pork, Processed };

struct Product {
    int id;
    int code;
    const char *description;
    int line; // SEQUENCIAL_LINHA
    int pieceType;
    const char *classification;
    ProductKind kind;
    double standardWeight; // 0 when boxes are weighed one by one
};

struct Line {
    int id;
    int code;
    const char *description;
    const char *abbreviation;
};

struct Region {
    int id;
    const char *name;
    std::vector<const char *> cities; // "City/UF"
};

const std::vector<Company> &companies();
const std::vector<Line> &lines();
const std::vector<Product> &products();
const std::vector<Region> &regions();
const std::vector<const char *> &teams();
const std::vector<const char *> &customerKinds();
const std::vector<const char *> &customerNames();
const std::vector<const char *> &companySuffixes();
const std::vector<const char *> &firstNames();
const std::vector<const char *> &surnames();
const std::vector<const char *> &observations();
const std::vector<const char *> &producers();

// Shelf life in days of a product kind.
int shelfLifeDays(ProductKind kind);

} // namespace erpdb::erp::demo
