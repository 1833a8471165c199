  AND EXISTS (SELECT 1
                FROM KELDA_VEN.PEDIDO PED
                   , (SELECT VISUALIZAR_REGIOES FROM KELDA_RH.FUNCIONARIO WHERE USERNAME = USER) FU
               WHERE PED.SEQUENCIAL_PEDIDO = V.SEQUENCIAL_PEDIDO
                 AND PED.CODIGO_EMPRESA = :EMPRESA
                 AND (((FU.VISUALIZAR_REGIOES = 0) AND  EXISTS (SELECT 1
                                                                  FROM KELDA_FIN.REGIAO_USUARIO RU
                                                                 WHERE RU.SEQUENCIAL_REGIAO_VENDA = PED.SEQUENCIAL_REGIAO_VENDA
                                                                   AND RU.USUARIO = USER)) OR (FU.VISUALIZAR_REGIOES = 1)))
