-- The Oracle built-ins that PostgreSQL (and orafce) do not give with
-- Oracle's behaviour, as the PostgreSQL target of the dialect calls them
-- (src/db/oracle/postgresql_target.cpp). The engine creates them in the
-- session's temporary schema (pg_temp) right after the login, in one round
-- trip: no privilege but TEMPORARY is needed, nothing is installed in the
-- ERP's database, and the functions are always those of the library that
-- translates (no version to keep in step with the server). They are called
-- qualified, pg_temp.ora_*, as PostgreSQL never looks up functions there
-- otherwise.
--
-- Errors are raised with Oracle's text ('ORA-NNNNN: ...'), which the
-- engine's error mapping keeps as it is. Functions that can be written as
-- one SQL expression are LANGUAGE sql so that the planner inlines them.
--
-- Session settings read here:
--   erp.nls_date_format  the session's NLS_DATE_FORMAT (as the ERP's
--                        routines set it; the engine sets it from the
--                        layer's session)
--   erpdb.sysdate        SYSDATE when the layer's clock is replaced (tests);
--                        otherwise the statement's time on the server.

-- STABLE, not IMMUTABLE: the planner folds an immutable call with constant
-- arguments while planning, and would raise from a CASE branch never taken.
-- The functions that call it are STABLE too, so that they are still inlined.
CREATE FUNCTION pg_temp.ora_raise(message text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RAISE EXCEPTION USING MESSAGE = message;
END
$$;

CREATE FUNCTION pg_temp.ora_nls() RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT coalesce(nullif(current_setting('erp.nls_date_format', true), ''), 'DD-MON-RR')
$$;

CREATE FUNCTION pg_temp.ora_sysdate() RETURNS timestamp(0)
LANGUAGE sql STABLE AS $$
    SELECT coalesce(nullif(current_setting('erpdb.sysdate', true), '')::timestamp,
                    date_trunc('second', statement_timestamp()::timestamp))
$$;

-- A number as Oracle writes it without a format: no trailing zeros, no
-- zero before the decimal point.
CREATE FUNCTION pg_temp.ora_num_text(n numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT regexp_replace(trim_scale(n)::text, '^(-?)0\.', '\1.')
$$;

-- A number too wide for the mask is all '#', one more for the sign, as
-- Oracle writes it (PostgreSQL keeps the sign's blank or minus).
CREATE FUNCTION pg_temp.ora_num_text(n numeric, mask text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN strpos(to_char(n, mask), '#') > 0
                THEN repeat('#', length(to_char(n, mask)))
                ELSE nullif(to_char(n, mask), '') END
$$;

-- Oracle's implicit conversion of a text to a number: blanks around it,
-- an empty text is NULL, anything else is ORA-01722.
CREATE FUNCTION pg_temp.ora_to_number(t text) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE
        WHEN btrim(t, ' ') = '' THEN NULL
        WHEN btrim(t, ' ') ~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$'
            THEN btrim(t, ' ')::numeric
        ELSE pg_temp.ora_raise('ORA-01722: invalid number')::numeric
    END
$$;

-- An Oracle date format model as PostgreSQL's to_char reads it.
CREATE FUNCTION pg_temp.ora_pg_mask(mask text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT replace(replace(mask, 'RRRR', 'YYYY'), 'RR', 'YY')
$$;

CREATE FUNCTION pg_temp.ora_date_text(d timestamp, mask text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT nullif(to_char(d, pg_temp.ora_pg_mask(mask)), '')
$$;

CREATE FUNCTION pg_temp.ora_date_text(d timestamp) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT to_char(d, pg_temp.ora_pg_mask(pg_temp.ora_nls()))
$$;

-- TO_DATE(text, format) with Oracle's rules (as parseDate of
-- src/db/oracle/date_format.cpp): the year and month the format does not
-- set are the current ones, the day 1, the time midnight; punctuation
-- matches any run of punctuation; the errors are Oracle's.
CREATE FUNCTION pg_temp.ora_to_date(t text, mask text) RETURNS timestamp(0)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    now_ts timestamp := pg_temp.ora_sysdate();
    now_year int := extract(year FROM now_ts)::int;
    y int := now_year;
    mo int := extract(month FROM now_ts)::int;
    dd int := 1;
    hh int := 0;
    mi int := 0;
    ss int := 0;
    hour12 int := -1;
    pm int := -1;
    i int := 1;
    n int;
    f int := 1;
    fl int;
    el text;
    word text;
    start int;
    digits text;
    close_at int;
    months text[] := ARRAY['JANUARY', 'FEBRUARY', 'MARCH', 'APRIL', 'MAY', 'JUNE', 'JULY',
                           'AUGUST', 'SEPTEMBER', 'OCTOBER', 'NOVEMBER', 'DECEMBER'];
    elements text[] := ARRAY['YYYY', 'RRRR', 'YYY', 'YY', 'Y', 'RR', 'MONTH', 'MON', 'MM', 'DDD',
                             'DD', 'DAY', 'DY', 'D', 'HH24', 'HH12', 'HH', 'MI', 'SS', 'A.M.',
                             'P.M.', 'AM', 'PM', 'FM'];
    m int;
    found_month boolean;
    c text;
BEGIN
    IF t IS NULL OR t = '' OR mask IS NULL OR mask = '' THEN
        RETURN NULL;
    END IF;
    n := length(t);
    fl := length(mask);
    WHILE f <= fl LOOP
        c := substr(mask, f, 1);
        IF c = '"' THEN
            close_at := strpos(substr(mask, f + 1), '"');
            IF close_at = 0 THEN
                RAISE EXCEPTION USING MESSAGE = 'ORA-01821: date format not recognized';
            END IF;
            word := substr(mask, f + 1, close_at - 1);
            f := f + close_at + 1;
            IF i <= n THEN
                IF substr(t, i, length(word)) <> word THEN
                    RAISE EXCEPTION USING MESSAGE = 'ORA-01861: literal does not match format string';
                END IF;
                i := i + length(word);
            END IF;
            CONTINUE;
        END IF;
        IF c !~ '[A-Za-z0-9]' THEN
            f := f + 1;
            WHILE i <= n AND substr(t, i, 1) !~ '[A-Za-z0-9]' LOOP
                i := i + 1;
            END LOOP;
            CONTINUE;
        END IF;
        el := NULL;
        FOREACH word IN ARRAY elements LOOP
            IF upper(substr(mask, f, length(word))) = word THEN
                el := word;
                EXIT;
            END IF;
        END LOOP;
        IF el IS NULL THEN
            RAISE EXCEPTION USING MESSAGE = 'ORA-01821: date format not recognized';
        END IF;
        f := f + length(el);
        IF i > n OR el = 'FM' THEN
            CONTINUE;
        END IF;
        IF el IN ('MON', 'MONTH')
           OR (el = 'MM' AND substr(ltrim(substr(t, i), ' '), 1, 1) ~ '[A-Za-z]') THEN
            WHILE i <= n AND substr(t, i, 1) = ' ' LOOP
                i := i + 1;
            END LOOP;
            found_month := false;
            FOR m IN 1 .. 12 LOOP
                IF upper(substr(t, i, length(months[m]))) = months[m] THEN
                    mo := m;
                    i := i + length(months[m]);
                    found_month := true;
                    EXIT;
                ELSIF upper(substr(t, i, 3)) = substr(months[m], 1, 3) THEN
                    mo := m;
                    i := i + 3;
                    found_month := true;
                    EXIT;
                END IF;
            END LOOP;
            IF NOT found_month THEN
                RAISE EXCEPTION USING MESSAGE = 'ORA-01843: not a valid month';
            END IF;
            CONTINUE;
        END IF;
        IF el IN ('AM', 'PM', 'A.M.', 'P.M.') THEN
            WHILE i <= n AND substr(t, i, 1) = ' ' LOOP
                i := i + 1;
            END LOOP;
            word := upper(substring(substr(t, i) FROM '^[A-Za-z.]*'));
            i := i + length(word);
            IF word IN ('AM', 'A.M.') THEN
                pm := 0;
            ELSIF word IN ('PM', 'P.M.') THEN
                pm := 1;
            ELSE
                RAISE EXCEPTION USING MESSAGE = 'ORA-01855: AM/A.M. or PM/P.M. required';
            END IF;
            CONTINUE;
        END IF;
        IF el IN ('DY', 'DAY') THEN
            WHILE i <= n AND substr(t, i, 1) = ' ' LOOP
                i := i + 1;
            END LOOP;
            i := i + length(substring(substr(t, i) FROM '^[A-Za-z]*'));
            CONTINUE;
        END IF;
        -- A number of at most so many digits.
        WHILE i <= n AND substr(t, i, 1) = ' ' LOOP
            i := i + 1;
        END LOOP;
        start := i;
        digits := substring(substr(t, i) FROM
                            '^[0-9]{1,' || CASE el WHEN 'YYYY' THEN 4 WHEN 'RRRR' THEN 4
                                                  WHEN 'RR' THEN 4 WHEN 'YYY' THEN 3
                                                  WHEN 'DDD' THEN 3 WHEN 'Y' THEN 1
                                                  WHEN 'D' THEN 1 ELSE 2 END || '}');
        IF digits IS NULL THEN
            RAISE EXCEPTION USING MESSAGE = 'ORA-01858: a non-numeric character was found where a numeric was expected';
        END IF;
        i := i + length(digits);
        CASE el
        WHEN 'YYYY' THEN y := digits::int;
        WHEN 'RRRR', 'RR' THEN
            y := digits::int;
            IF length(digits) <= 2 THEN
                IF y < 50 THEN
                    y := (now_year / 100 + CASE WHEN now_year % 100 >= 50 THEN 1 ELSE 0 END) * 100 + y;
                ELSE
                    y := (now_year / 100 - CASE WHEN now_year % 100 < 50 THEN 1 ELSE 0 END) * 100 + y;
                END IF;
            END IF;
        WHEN 'YY' THEN y := now_year / 100 * 100 + digits::int;
        WHEN 'YYY' THEN y := now_year / 1000 * 1000 + digits::int;
        WHEN 'Y' THEN y := now_year / 10 * 10 + digits::int;
        WHEN 'MM' THEN
            mo := digits::int;
            IF mo < 1 OR mo > 12 THEN
                RAISE EXCEPTION USING MESSAGE = 'ORA-01843: not a valid month';
            END IF;
        WHEN 'DD' THEN dd := digits::int;
        WHEN 'DDD' THEN
            dd := digits::int;
            mo := 1;
            WHILE mo < 12 AND dd > extract(day FROM make_date(y, mo, 1) + interval '1 month' - interval '1 day')::int LOOP
                dd := dd - extract(day FROM make_date(y, mo, 1) + interval '1 month' - interval '1 day')::int;
                mo := mo + 1;
            END LOOP;
        WHEN 'HH24' THEN
            hh := digits::int;
            IF hh > 23 THEN
                RAISE EXCEPTION USING MESSAGE = 'ORA-01850: hour must be between 0 and 23';
            END IF;
        WHEN 'HH12', 'HH' THEN
            hour12 := digits::int;
            IF hour12 < 1 OR hour12 > 12 THEN
                RAISE EXCEPTION USING MESSAGE = 'ORA-01849: hour must be between 1 and 12';
            END IF;
        WHEN 'MI' THEN
            mi := digits::int;
            IF mi > 59 THEN
                RAISE EXCEPTION USING MESSAGE = 'ORA-01851: minutes must be between 0 and 59';
            END IF;
        WHEN 'SS' THEN
            ss := digits::int;
            IF ss > 59 THEN
                RAISE EXCEPTION USING MESSAGE = 'ORA-01852: seconds must be between 0 and 59';
            END IF;
        ELSE
            NULL; -- D: read and ignored
        END CASE;
    END LOOP;
    WHILE i <= n AND substr(t, i, 1) = ' ' LOOP
        i := i + 1;
    END LOOP;
    IF i <= n THEN
        RAISE EXCEPTION USING MESSAGE = 'ORA-01830: date format picture ends before converting entire input string';
    END IF;
    IF hour12 >= 0 THEN
        hh := hour12 % 12 + CASE WHEN pm = 1 THEN 12 ELSE 0 END;
    END IF;
    IF y < 1 OR y > 9999 THEN
        RAISE EXCEPTION USING MESSAGE = 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0';
    END IF;
    IF dd < 1 OR dd > extract(day FROM make_date(y, mo, 1) + interval '1 month' - interval '1 day')::int THEN
        RAISE EXCEPTION USING MESSAGE = 'ORA-01847: day of month must be between 1 and last day of month';
    END IF;
    RETURN make_timestamp(y, mo, dd, hh, mi, ss);
END
$$;

CREATE FUNCTION pg_temp.ora_to_date(t text) RETURNS timestamp(0)
LANGUAGE sql STABLE AS $$
    SELECT pg_temp.ora_to_date(t, pg_temp.ora_nls())
$$;

-- date + days, to the second; outside years 1 to 9999 ORA-01841.
CREATE FUNCTION pg_temp.ora_date_add(d timestamp, days numeric) RETURNS timestamp(0)
LANGUAGE sql STABLE AS $$
    SELECT CASE
        WHEN abs(days) > 3700000
          OR d + (days * 86400)::float8 * interval '1 second' >= timestamp '10000-01-01'
          OR d + (days * 86400)::float8 * interval '1 second' < timestamp '0001-01-01'
            THEN pg_temp.ora_raise('ORA-01841: (full) year must be between -4713 and +9999, and not be 0')::timestamp
        ELSE (d + round(days * 86400)::float8 * interval '1 second')::timestamp(0)
    END
$$;

CREATE FUNCTION pg_temp.ora_days_between(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
    SELECT extract(epoch FROM (a - b)) / 86400
$$;

CREATE FUNCTION pg_temp.ora_trunc_date(d timestamp, unit text) RETURNS timestamp(0)
LANGUAGE sql STABLE AS $$
    SELECT CASE
        WHEN upper(unit) IN ('DD', 'DDD', 'J') THEN date_trunc('day', d)
        WHEN upper(unit) IN ('MM', 'MON', 'MONTH') THEN date_trunc('month', d)
        WHEN upper(unit) IN ('YYYY', 'YEAR', 'Y', 'YY', 'YYY', 'RR', 'RRRR')
            THEN date_trunc('year', d)
        WHEN upper(unit) IN ('HH', 'HH24', 'HH12') THEN date_trunc('hour', d)
        WHEN upper(unit) = 'MI' THEN date_trunc('minute', d)
        ELSE pg_temp.ora_raise('ORA-01898: too many precision specifiers')::timestamp
    END
$$;

CREATE FUNCTION pg_temp.ora_round_date(d timestamp, unit text) RETURNS timestamp(0)
LANGUAGE sql STABLE AS $$
    SELECT CASE
        WHEN upper(unit) IN ('DD', 'DDD', 'J') THEN date_trunc('day', d + interval '12 hours')
        WHEN upper(unit) IN ('HH', 'HH24', 'HH12') THEN date_trunc('hour', d + interval '30 minutes')
        WHEN upper(unit) = 'MI' THEN date_trunc('minute', d + interval '30 seconds')
        WHEN upper(unit) IN ('MM', 'MON', 'MONTH')
            THEN date_trunc('month', d) + CASE WHEN extract(day FROM d) >= 16
                                               THEN interval '1 month' ELSE interval '0' END
        ELSE date_trunc('year', pg_temp.ora_trunc_date(d, unit))
             + CASE WHEN extract(month FROM d) >= 7 THEN interval '1 year' ELSE interval '0' END
    END
$$;

-- SUBSTR: position 0 is 1, a negative one counts from the end, a length
-- below 1 gives NULL, as does an empty result.
CREATE FUNCTION pg_temp.ora_substr(s text, p numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
        WHEN p > length(s) OR -p > length(s) THEN NULL
        WHEN p >= 0 THEN nullif(substr(s, greatest(trunc(p), 1)::int), '')
        ELSE nullif(substr(s, length(s) + trunc(p)::int + 1), '')
    END
$$;

CREATE FUNCTION pg_temp.ora_substr(s text, p numeric, l numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
        WHEN l < 1 OR p > length(s) OR -p > length(s) THEN NULL
        WHEN p >= 0
            THEN nullif(substr(s, greatest(trunc(p), 1)::int, least(trunc(l), 1000000000)::int), '')
        ELSE nullif(substr(s, length(s) + trunc(p)::int + 1, least(trunc(l), 1000000000)::int), '')
    END
$$;

-- LPAD and RPAD to at most 4000 characters, as a VARCHAR2 in SQL.
CREATE FUNCTION pg_temp.ora_lpad(s text, n numeric, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT nullif(lpad(s, least(trunc(n), 4000)::int, pad), '')
$$;

CREATE FUNCTION pg_temp.ora_rpad(s text, n numeric, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT nullif(rpad(s, least(trunc(n), 4000)::int, pad), '')
$$;

CREATE FUNCTION pg_temp.ora_replace(s text, a text, b text DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT nullif(CASE WHEN a IS NULL THEN s ELSE replace(s, a, coalesce(b, '')) END, '')
$$;

-- ROUND and TRUNC of a number to places far beyond any value.
CREATE FUNCTION pg_temp.ora_round(n numeric, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
    SELECT round(n, least(greatest(trunc(places), -1000), 1000)::int)
$$;

CREATE FUNCTION pg_temp.ora_trunc(n numeric, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
    SELECT trunc(n, least(greatest(trunc(places), -1000), 1000)::int)
$$;

CREATE FUNCTION pg_temp.ora_mod(a numeric, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN b = 0 THEN a ELSE mod(a, b) END
$$;

-- A scalar subquery's value: NULL without a row, ORA-01427 for several.
CREATE FUNCTION pg_temp.ora_single_row(n bigint, v anyelement) RETURNS anyelement
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF n > 1 THEN
        RAISE EXCEPTION USING MESSAGE = 'ORA-01427: single-row subquery returns more than one row';
    END IF;
    RETURN v;
END
$$;

-- The layer reads its queries through server cursors, and reads them to the
-- end: the planner is to plan for the whole result (as for a plain query),
-- not for the first tenth of it, which picks slow nested loops for a
-- report's month.
SET cursor_tuple_fraction = 1.0;

-- How many rows a ROWNUM term ("ROWNUM op bound") keeps: the numbers 1, 2,
-- ... pass it until the first that does not; NULL is every row. No more
-- than previous (another term's count; NULL: no limit yet).
CREATE FUNCTION pg_temp.ora_rownum_limit(op text, bound numeric, previous bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN kept IS NULL THEN previous ELSE least(kept, coalesce(previous, kept)) END
    FROM (SELECT CASE
        WHEN bound IS NULL THEN 0
        WHEN op = '<=' THEN CASE WHEN bound >= 1 THEN floor(least(bound, 9e18))::bigint ELSE 0 END
        WHEN op = '<' THEN CASE WHEN bound > 1 THEN ceil(least(bound, 9e18))::bigint - 1 ELSE 0 END
        WHEN op = '=' THEN CASE WHEN bound = 1 THEN 1 ELSE 0 END
        WHEN op = '<>' THEN CASE WHEN bound = 1 THEN 0
                                 WHEN bound > 1 AND bound = floor(bound) AND bound <= 9e18
                                 THEN bound::bigint - 1 END
        WHEN op = '>=' THEN CASE WHEN bound <= 1 THEN NULL ELSE 0 END
        WHEN op = '>' THEN CASE WHEN bound < 1 THEN NULL ELSE 0 END
    END AS kept) AS term
$$;

-- CURRVAL of a sequence (its regclass text, and its Oracle name for the
-- error): Oracle's error before the session's first NEXTVAL of it.
CREATE FUNCTION pg_temp.ora_currval(sequence text, oracle_name text) RETURNS bigint
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    RETURN currval(sequence::regclass);
EXCEPTION WHEN object_not_in_prerequisite_state THEN
    RAISE EXCEPTION USING MESSAGE = 'ORA-08002: sequence ' || oracle_name
                                    || '.CURRVAL is not yet defined in this session';
END
$$;
