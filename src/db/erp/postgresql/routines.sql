-- The ERP's server routines in PL/pgSQL. A routine of an Oracle package,
-- SCHEMA.PACKAGE.ROUTINE, is the function schema.package__routine; a
-- routine outside a package, SCHEMA.ROUTINE, is schema.routine. Procedures
-- are functions returning void, so that a call is always a SELECT. Errors
-- carry Oracle's text ('ORA-NNNNN: ...') as their message.
--
-- Session state that an Oracle package keeps in its variables lives in
-- settings of the session (erp.*) or in objects of the session's temporary
-- schema, made by kelda.prepara_sessao().

-- Makes the session's private objects, once per session (again harmless):
-- the host's hand-over rows, the accounting work table, and the order whose
-- posting was last rejected. They are granted to PUBLIC because a temporary
-- object is reachable from its own session only, whichever role is current.
CREATE FUNCTION kelda.prepara_sessao() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF to_regclass('pg_temp.kelda_session') IS NULL THEN
        CREATE TEMP TABLE kelda_session (
            name varchar(100),
            c_value varchar(4000),
            n_value numeric,
            d_value timestamp(0)
        );
        GRANT ALL ON pg_temp.kelda_session TO PUBLIC;
    END IF;
    IF to_regclass('pg_temp.inconsistencia_contabilizacao') IS NULL THEN
        CREATE TEMP TABLE inconsistencia_contabilizacao (
            codigo_empresa numeric(4),
            data timestamp(0),
            chave numeric(12),
            especie varchar(40),
            documento varchar(40),
            descricao_erro varchar(4000)
        );
        GRANT ALL ON pg_temp.inconsistencia_contabilizacao TO PUBLIC;
    END IF;
    -- A sequence, because its value outlives the rollback of the failed
    -- posting, as an Oracle package variable outlives the raised error.
    IF to_regclass('pg_temp.ctb_pedido_pendente') IS NULL THEN
        CREATE TEMP SEQUENCE ctb_pedido_pendente MINVALUE 0 START WITH 0;
        GRANT ALL ON SEQUENCE pg_temp.ctb_pedido_pendente TO PUBLIC;
    END IF;
END
$$;

-- A numeric argument passed as text, converted as Oracle's implicit
-- conversion does: blanks around it are allowed, an empty text is NULL,
-- anything else that is no number fails.
CREATE FUNCTION kelda.numero_implicito(valor text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    texto text := btrim(valor, ' ');
BEGIN
    IF texto IS NULL OR texto = '' THEN
        RETURN NULL;
    END IF;
    IF texto !~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN
        RAISE EXCEPTION USING MESSAGE = 'ORA-06502: PL/SQL: numeric or value error: '
                                        'character to number conversion error';
    END IF;
    RETURN texto::numeric;
END
$$;

-- KELDA.PKG_KELDA: the session's current company; NULL until set.
CREATE FUNCTION kelda.pkg_kelda__get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT nullif(current_setting('erp.empresa', true), '')::numeric
$$;

CREATE FUNCTION kelda.pkg_kelda__set_empresa(codigo numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('erp.empresa', coalesce(trim_scale(codigo)::text, ''), false);
END
$$;

CREATE FUNCTION kelda.pkg_kelda__set_empresa(codigo text) RETURNS void
LANGUAGE sql AS $$
    SELECT kelda.pkg_kelda__set_empresa(kelda.numero_implicito(codigo))
$$;

-- KELDA.SET_NLS_PARAMETERS: dates read and print as day/month/year.
-- erp.nls_date_format is the session's NLS_DATE_FORMAT (kelda.nls_date_format()
-- gives Oracle's default until this runs).
CREATE FUNCTION kelda.set_nls_parameters() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('erp.nls_date_format', 'DD/MM/YYYY', false);
    PERFORM set_config('orafce.nls_date_format', 'DD/MM/YYYY', false);
    PERFORM set_config('datestyle', 'ISO, DMY', false);
END
$$;

CREATE FUNCTION kelda.nls_date_format() RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT coalesce(nullif(current_setting('erp.nls_date_format', true), ''), 'DD-MON-RR')
$$;

-- KELDA.PERMISSAO_EMPRESA: 1 when the session's user may see the company.
-- The user is the login (session_user), not the role enabled by SET ROLE.
CREATE FUNCTION kelda.permissao_empresa(codigo numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN EXISTS (SELECT 1 FROM kelda.permissao_usuario_empresa p
                              WHERE p.username = upper(session_user::text)
                                AND p.codigo_empresa = codigo)
                THEN 1 ELSE 0 END::numeric
$$;

CREATE FUNCTION kelda.permissao_empresa(codigo text) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT kelda.permissao_empresa(kelda.numero_implicito(codigo))
$$;

-- kelda.pkg_erro.mensagem_erro: the readable message of a raw error text.
-- The first ORA-NNNNN decides: an application error (20000 to 20999) gives
-- its own text up to the next error of the stack, a code listed in
-- kelda.mensagem_erro that message, anything else the text unchanged.
CREATE FUNCTION kelda.pkg_erro__mensagem_erro(texto text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    inicio integer;
    codigo integer;
    proprio text;
    fim integer;
    mensagem text;
BEGIN
    IF texto IS NULL OR texto = '' THEN
        RETURN NULL;
    END IF;
    inicio := regexp_instr(texto, 'ORA-[0-9]{5}');
    IF inicio = 0 THEN
        RETURN texto;
    END IF;
    codigo := substr(texto, inicio + 4, 5)::integer;
    IF codigo BETWEEN 20000 AND 20999 THEN
        proprio := substr(texto, inicio + 9);
        IF left(proprio, 1) = ':' THEN
            proprio := substr(proprio, 2);
        END IF;
        fim := position(E'\nORA-' IN proprio);
        IF fim > 0 THEN
            proprio := left(proprio, fim - 1);
        END IF;
        proprio := btrim(proprio, E' \t\r\n');
        RETURN CASE WHEN proprio = '' THEN texto ELSE proprio END;
    END IF;
    SELECT m.mensagem INTO mensagem FROM kelda.mensagem_erro m WHERE m.codigo_erro = codigo;
    RETURN coalesce(mensagem, texto);
END
$$;

-- KELDA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE: the printed form
-- of a raw traceability code by the company's FORMATO_RASTREABILIDADE:
--   'S'  a code of four digits, six digits (DDMMYY) and four characters is
--        printed as NNNN-DDMMYY-XXXX; other codes stay as they are;
--   'Z'  the lot placeholder Ø is printed as 0;
--   anything else, or no row for the company: the code unchanged.
CREATE FUNCTION kelda_pcp.pkg_parametros__reformata_cod_rastreabilidade(empresa numeric,
                                                                        codigo text)
RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    regra text;
BEGIN
    IF codigo IS NULL OR codigo = '' THEN
        RETURN NULL;
    END IF;
    SELECT p.formato_rastreabilidade INTO regra
      FROM kelda_pcp.parametros p WHERE p.codigo_empresa = empresa;
    IF regra = 'S' THEN
        IF char_length(codigo) = 14 AND codigo ~ '^[0-9]{10}' THEN
            RETURN substr(codigo, 1, 4) || '-' || substr(codigo, 5, 6) || '-' || substr(codigo, 11);
        END IF;
    ELSIF regra = 'Z' THEN
        RETURN replace(codigo, 'Ø', '0');
    END IF;
    RETURN codigo;
END
$$;

-- KELDA_FIS.PKG_CTB_ONLINE.CONTABILIZA_PEDIDO stands for the online
-- accounting: it posts the sale of an order, which the demo's chart of
-- accounts always rejects, one inconsistency per order item. The order is
-- remembered in the session and the error raised carries CTB_ONLINE; an
-- unknown order is an ordinary application error.
CREATE FUNCTION kelda_fis.pkg_ctb_online__contabiliza_pedido(pedido numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    itens bigint;
BEGIN
    IF pedido IS NULL THEN
        RAISE EXCEPTION USING MESSAGE = 'ORA-20001: Pedido não informado.';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM kelda_ven.pedido p WHERE p.sequencial_pedido = pedido) THEN
        RAISE EXCEPTION USING MESSAGE = 'ORA-20001: Pedido ' || trim_scale(pedido)
                                        || ' não encontrado.';
    END IF;
    SELECT count(*) INTO itens FROM kelda_ven.item_pedido i WHERE i.sequencial_pedido = pedido;
    -- The session's objects come from its preparation at login; made here
    -- they would be undone with this call.
    PERFORM kelda.prepara_sessao();
    PERFORM setval('pg_temp.ctb_pedido_pendente', pedido::bigint);
    RAISE EXCEPTION USING MESSAGE = 'ORA-20950: CTB_ONLINE: contabilização do pedido '
        || trim_scale(pedido) || ' rejeitada com ' || itens
        || ' inconsistência(s) contábil(eis).';
END
$$;

CREATE FUNCTION kelda_fis.pkg_ctb_online__contabiliza_pedido(pedido text) RETURNS void
LANGUAGE sql AS $$
    SELECT kelda_fis.pkg_ctb_online__contabiliza_pedido(kelda.numero_implicito(pedido))
$$;

-- KELDA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA: writes the
-- inconsistencies of the rejected posting into the session's work table.
CREATE FUNCTION kelda_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    pendente bigint;
BEGIN
    PERFORM kelda.prepara_sessao();
    SELECT last_value INTO pendente FROM pg_temp.ctb_pedido_pendente;
    IF pendente = 0 THEN
        RETURN;
    END IF;
    INSERT INTO pg_temp.inconsistencia_contabilizacao
           (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT p.codigo_empresa,
           date_trunc('day', coalesce(p.data_faturamento, p.data_emissao)),
           p.sequencial_pedido,
           'NF-e Saída',
           'Pedido ' || p.sequencial_pedido,
           'Produto ' || pr.codigo_produto || ' - ' || pr.descricao
           || ': conta contábil de receita não cadastrada para a operação de venda.'
           || CASE WHEN row_number() OVER (ORDER BY i.sequencial_item_pedido) = 1
                   THEN ' Lançamento não gerado: débito em clientes a receber e crédito '
                        'em receita bruta de vendas de produtos. Cadastre a conta no '
                        'plano de contas da empresa, vincule-a ao grupo fiscal do '
                        'produto e refaça a contabilização do documento.'
                   ELSE '' END
      FROM kelda_ven.pedido p
      JOIN kelda_ven.item_pedido i ON i.sequencial_pedido = p.sequencial_pedido
      JOIN kelda_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
     WHERE p.sequencial_pedido = pendente
     ORDER BY i.sequencial_item_pedido;
END
$$;

-- KELDA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA: forgets the
-- rejected posting (the caller deletes the work table's rows).
CREATE FUNCTION kelda_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM kelda.prepara_sessao();
    PERFORM setval('pg_temp.ctb_pedido_pendente', 0);
END
$$;
