"""expedicao-report --xlsx read back through openpyxl, as a spreadsheet user
opens it: the report's captions as headings, weights with three decimals,
dates as dates, quantities as numbers and codes as texts."""
import datetime
import os
import subprocess
import sys
import tempfile

import openpyxl


def check(condition, what):
    if not condition:
        print("FAILED:", what)
        sys.exit(1)


def run(args, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, **kwargs)
    check(result.returncode == 0, f"{args}: {result.returncode} {result.stderr}")
    return result.stdout


def first_load(erpdb, db):
    out = run([erpdb, "sql", db, "--user", "GERENTE", "--password", "gerente",
               "SELECT MIN(SEQUENCIAL_ROMANEIO) FROM KELDA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1"])
    return out.splitlines()[1].strip()


def sheet_of(report, db, folder, load, *options):
    path = os.path.join(folder, "carga-" + "-".join(options or ("analitico",)) + ".xlsx")
    env = dict(os.environ, EXPEDICAO_PASSWORD="gerente", LANG="pt_BR.UTF-8")
    env.pop("QT_QPA_PLATFORM", None)
    run([report, "--db", db, "--user", "GERENTE", "--company", "1", "--romaneio", load,
         "--xlsx", path, *options], env=env)
    book = openpyxl.load_workbook(path)
    check(book.sheetnames == ["Relatório"], f"sheets {book.sheetnames}")
    sheet = book["Relatório"]
    header = [cell.value for cell in sheet[1]]
    rows = list(sheet.iter_rows(min_row=2))
    check(rows, "detail rows written")
    return header, rows


def column(header, rows, caption):
    check(caption in header, f"heading {caption!r} in {header}")
    index = header.index(caption)
    return [row[index] for row in rows if row[index].value is not None]


def check_cells(header, rows, expected):
    for caption, kind in expected.items():
        cells = column(header, rows, caption)
        check(cells, f"{caption}: values")
        for cell in cells:
            what = f"{caption} {cell.coordinate} {cell.value!r} {cell.number_format}"
            if kind == "code":
                check(isinstance(cell.value, str) and cell.value.strip() != "", what)
            elif kind == "weight":
                check(isinstance(cell.value, (int, float)) and cell.number_format == "0.000",
                      what)
            elif kind == "quantity":
                check(isinstance(cell.value, (int, float)), what)
            elif kind == "date":
                check(isinstance(cell.value, datetime.datetime)
                      and "yy" in cell.number_format, what)


def main(erpdb, report):
    with tempfile.TemporaryDirectory() as folder:
        db = os.path.join(folder, "erp.db")
        run([erpdb, "create", db, "--boxes", "400"])
        load = first_load(erpdb, db)

        header, rows = sheet_of(report, db, folder, load)
        for raw in ("NUMERO_ROMANEIO", "PESO", "COD_PRODUTO", "PRODUCAO"):
            check(raw not in header, f"raw column name {raw} in {header}")
        check_cells(header, rows, {
            "Romaneio": "code", "Pedido": "code", "Produto": "code", "No. Etiqueta": "code",
            "Linha": "code", "Cliente": "code",
            "Peso": "weight", "Peso Bruto": "weight",
            "Qtde.": "quantity", "Nº Peças": "quantity",
            "Produção Origem": "date", "Embalagem": "date", "Movimentação": "date",
            "Validade": "date", "Data do Pedido": "date",
        })
        check(all(cell.value == load for cell in column(header, rows, "Romaneio")),
              "every row is of the asked load, its number as written")
        check(all(isinstance(c.value, str) for c in column(header, rows, "Descrição")),
              "descriptions are texts")

        header, rows = sheet_of(report, db, folder, load, "--type", "sintetico",
                                "--rastreabilidade")
        check_cells(header, rows, {
            "Produto": "code", "Rastreabilidade - Abate": "code", "Peso": "weight",
            "Produção Origem": "date", "Embalagem": "date",
        })
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
