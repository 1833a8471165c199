"""Reads the sample workbooks back through openpyxl and checks what a
spreadsheet user would see: sheet names, typed values, dates, texts."""
import datetime
import subprocess
import sys
import tempfile

import openpyxl


def check(condition, what):
    if not condition:
        print("FAILED:", what)
        sys.exit(1)


def rows(path):
    book = openpyxl.load_workbook(path)
    check(book.sheetnames == ["Relatório"], f"{path}: sheets {book.sheetnames}")
    sheet = book["Relatório"]
    return sheet, [[cell.value for cell in row] for row in sheet.iter_rows()]


def main(sample):
    feb1st = datetime.datetime(2026, 2, 1)
    half_past_six = datetime.datetime(2026, 2, 1, 6, 30)
    header = ["CODIGO", "QTDE", "DATA_TEXTO", "PESO", "EMBARQUE", "DESCRICAO"]
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([sample, folder], check=True)

        sheet, values = rows(folder + "/by_type.xlsx")
        check(values[0] == header, f"by type header {values[0]}")
        check(values[1] == ["00123", "123", "01/02/2026", 12.5, feb1st, "Picanha"],
              f"by type row 1 {values[1]}")
        check(values[2] == ["42", "7", "01/02/2026 06:30:00", None, half_past_six,
                            "Contra filé à vácuo"], f"by type row 2 {values[2]}")
        check(sheet["E2"].number_format == "dd/mm/yyyy", f"date format {sheet['E2'].number_format}")
        check(sheet["E3"].number_format == "dd/mm/yyyy hh:mm:ss",
              f"date-time format {sheet['E3'].number_format}")

        sheet, values = rows(folder + "/by_text.xlsx")
        check(values[0] == header, f"by text header {values[0]}")
        check(values[1] == ["00123", 123, feb1st, 12.5, feb1st, "Picanha"],
              f"by text row 1 {values[1]}")
        check(values[2] == [42, 7, half_past_six, None, half_past_six, "Contra filé à vácuo"],
              f"by text row 2 {values[2]}")
        check(sheet.column_dimensions["F"].width > 29, "description column widened")
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1])
