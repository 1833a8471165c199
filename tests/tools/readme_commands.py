"""Every command line that README.md shows as an example, run as written on
the demo database (made as scripts/demo makes it) from a scratch folder:
what the README says each one does must hold. Lines of the build and test
scripts are not run from a test (they build and test this very tree); the
scripts they name must exist and be executable."""
import os
import re
import shlex
import subprocess
import sys
import tempfile


def check(condition, what):
    if not condition:
        print("FAILED:", what)
        sys.exit(1)


def example_lines(readme):
    """Indented example lines that run one of our programs or scripts, and
    scripts named in backticks, without placeholders (FILE, N, [options])."""
    lines = []
    with open(readme, encoding="utf-8") as f:
        for line in f:
            if line.startswith("    ") and line.strip():
                lines.append(line.strip().split("  #")[0].strip())
            # Scripts named in the text; programs only in example blocks.
            for quoted in re.findall(r"`(scripts/[^`]+)`", line):
                lines.append(quoted.strip())
    programs = ("expedicao-report ", "expedicao-host ", "erpdb ", "scripts/")
    out = []
    for line in lines:
        words = shlex.split(line)
        if not words or not any((line + " ").startswith(p) for p in programs):
            continue
        if not words[0].startswith("scripts/") and len(words) == 1:
            continue  # a program's name in the text
        if re.search(r"\[|\b[A-Z]{2,}\b(?!\.)|\.\.\.", line.replace("GERENTE", "")):
            continue  # a synopsis, not an example
        out.append(line)
    return out


def main(readme, root, erpdb, report):
    examples = example_lines(readme)
    check(any(e.startswith("expedicao-report ") for e in examples),
          f"the report's example is found: {examples}")
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "demo"))
        subprocess.run([erpdb, "create", os.path.join(folder, "demo", "erp-demo.db")],
                       check=True, capture_output=True)
        env = dict(os.environ, EXPEDICAO_PASSWORD="gerente", ERPDB_PASSWORD="gerente",
                   LANG="pt_BR.UTF-8")
        env.pop("QT_QPA_PLATFORM", None)
        tools = {"expedicao-report": report, "erpdb": erpdb}
        for example in examples:
            words = shlex.split(example)
            if words[0].startswith("scripts/"):
                script = os.path.join(root, words[0])
                check(os.path.exists(script), f"{example}: {words[0]} exists")
                if os.path.dirname(words[0]) == "scripts":
                    check(os.access(script, os.X_OK), f"{example}: {words[0]} is executable")
                continue
            if words[0] not in tools:
                continue  # expedicao-host opens a window: its synopsis only
            result = subprocess.run([tools[words[0]], *words[1:]], cwd=folder, env=env,
                                    capture_output=True, text=True, timeout=300)
            check(result.returncode == 0,
                  f"{example}: exit {result.returncode}: {result.stderr.strip()}")
            if "--pdf" in words:
                pdf = os.path.join(folder, words[words.index("--pdf") + 1])
                check(os.path.isfile(pdf), f"{example}: writes {pdf}")
                text = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True,
                                      capture_output=True, text=True).stdout
                if "--romaneio" in words:
                    load = words[words.index("--romaneio") + 1]
                    check(re.search(rf"Romaneio:\s*{load}\b", text),
                          f"{example}: the report is of load {load}")
            print("ran:", example)
    print("ok")


if __name__ == "__main__":
    main(*(os.path.abspath(a) for a in sys.argv[1:5]))
